/* An int passed for an unsigned long, which only a prototype would widen. */
void Take(unsigned long value);

void Give(void)
{
    Take(1);
}
