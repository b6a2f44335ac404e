// A plug-in library that dlopen refuses: it needs a library that is not beside it.
extern "C" int zm_test_plugin_dependency_answer();

extern "C" __attribute__((visibility("default"))) int isZMPlugin()
{
    return zm_test_plugin_dependency_answer();
}
