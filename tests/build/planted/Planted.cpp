// -Wall warns of the unused variable.
int main()
{
    int planted = 0;
    return 0;
}
