// A loadable library that is not an in-process server: it has no DllGetClassObject.
extern "C" int ComTestNotAServer()
{
    return 0;
}
