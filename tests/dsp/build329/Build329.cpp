// A stand-in for an old vector library: only its version block (build 329) matters.
extern "C" int DorurBuild329()
{
    return 329;
}
