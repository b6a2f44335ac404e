// The dependency that the broken test plug-in cannot find.
extern "C" int zm_test_plugin_dependency_answer()
{
    return 42;
}
