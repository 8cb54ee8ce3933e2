// Program entry: the game object is built and started in the next step.
int main()
{
    return 0;
}
