/*
 * Connects the runner to the standard streams and returns its status.
 */
#include <iostream>

#include "apps/korvath/Runner.h"

int main(int argc, char** argv) {
    korvath::Runner runner(std::cout, std::cerr);
    return runner.run(argc, argv);
}
