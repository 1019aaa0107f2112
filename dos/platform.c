#include "../platform/dos.cpp"
