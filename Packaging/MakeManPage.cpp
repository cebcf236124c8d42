// Writes the manual page tavlo(6) from the command line's flag table (App/CommandLine.cpp):
//
//   tavlo_manpage <version> <date YYYY-MM-DD> <out file>
#include "App/CommandLine.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: tavlo_manpage <version> <date> <out file>\n");
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << KidGameTavlo::App::ManPage(argv[1], argv[2]);
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "tavlo_manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
