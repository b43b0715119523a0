// A test plug-in that needs a function nothing defines: it must not load at all.
extern "C" int FunctionNobodyDefines(int);

extern "C" int uses_missing(int value)
{
    return FunctionNobodyDefines(value);
}
