#include "../driver/main.cpp"
