#include "../image/image.cpp"
