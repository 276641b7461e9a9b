# repcore_component_library(<target>)
# A static part of librepcore.so: position-independent, with its symbols hidden in the library.
function(repcore_component_library name)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
