#include <iostream>

#include "korvelCli.h"
#include "temporaryFiles.h"

int main(int argc, char** argv) {
    // Whatever command runs, a signal that ends it (a farm's time limit, Ctrl+C) takes the
    // temporary files of its writes with it.
    InterruptCleanup cleanup;
    return runCli(argc, argv, std::cout, std::cerr);
}
