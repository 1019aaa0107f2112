#include "../assembler/assembler.cpp"
