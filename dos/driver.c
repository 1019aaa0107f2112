#include "../driver/driver.cpp"
