/* The same call with an argument of the parameter's width. */
void Take(unsigned long value);

void Give(void)
{
    Take(1UL);
}
