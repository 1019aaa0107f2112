/* main.cpp - the program's entry point */
#include "driver/driver.h"

int main(int argc, char **argv)
{
    return Convert(argc, argv);
}
