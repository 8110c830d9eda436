#pragma once
// The BR container-loading instances: a class file holds a count of problems,
// then per problem its number and seed, the container's three sizes, the
// number of box types and one line per type (number, then per dimension its
// size and a flag that allows it vertical, then the quantity).
#include <istream>
#include <string>
#include <vector>

namespace brbench {

struct BoxType {
    int number = 0;
    long size[3] = {0, 0, 0};
    bool vertical[3] = {false, false, false};  // may stand with this dimension upright
    long quantity = 0;
};

struct Problem {
    int number = 0;
    long seed = 0;
    long container[3] = {0, 0, 0};
    std::vector<BoxType> types;
};

// Reads a whole class; false with a message in `error` on anything that does
// not read as the format says (counts and sizes must be positive, flags 0 or 1).
bool ReadClass(std::istream& in, std::vector<Problem>& problems, std::string& error);

}  // namespace brbench
