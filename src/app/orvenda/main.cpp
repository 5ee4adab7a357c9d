#include "main/ui/ProgramStart.h"

int main(int argc, char* argv[])
{
    return runOrganiser(argc, argv);
}
