// Sanitizer builds only: the desktop's own libraries keep a few allocations until exit on purpose.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:libgallium\nleak:libLLVM\n"
           "leak:swrast_dri.so\nleak:libEGL_mesa.so\n";
}
