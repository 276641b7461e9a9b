// libplatform: the stand-ins live in the module folders beside this file.
