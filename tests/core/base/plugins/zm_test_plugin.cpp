// A plug-in library that loads: one entry point, nothing else.
extern "C" __attribute__((visibility("default"))) bool isZMPlugin()
{
    return true;
}
