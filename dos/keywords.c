#include "../keywords/keywords.cpp"
