/*
 * Parses a class of problems number by number, testing each against its range as it is read. The
 * problems gather in a local list that replaces the caller's only after the last one has been
 * read, so on failure `problems` is unchanged and `error` names the place.
 */
#include "br_instances.h"

namespace brbench {

namespace {

// The files are small, so an absurd count is a broken file, not a big task.
constexpr long kMaxCount = 100000;

// Text that is no number and the end of the input fail just as a value out of range does; both
// limits are themselves allowed.
bool Number(std::istream& in, long& value, long low, long high)
{
    return static_cast<bool>(in >> value) && value >= low && value <= high;
}

}  // namespace

bool ReadClass(std::istream& in, std::vector<Problem>& problems, std::string& error)
{
    std::vector<Problem> read;
    long count = 0;
    if (!Number(in, count, 1, kMaxCount)) {
        error = "bad problem count";
        return false;
    }
    for (long p = 0; p < count; ++p) {
        Problem problem;
        long number = 0, types = 0;
        if (!Number(in, number, 0, kMaxCount) || !Number(in, problem.seed, 0, 0x7fffffffL)) {
            error = "bad header of problem " + std::to_string(p + 1);
            return false;
        }
        problem.number = static_cast<int>(number);
        for (long& size : problem.container)
            if (!Number(in, size, 1, kMaxCount)) {
                error = "bad container of problem " + std::to_string(problem.number);
                return false;
            }
        if (!Number(in, types, 1, kMaxCount)) {
            error = "bad type count of problem " + std::to_string(problem.number);
            return false;
        }
        for (long t = 0; t < types; ++t) {
            BoxType type;
            long id = 0;
            bool ok = Number(in, id, 0, kMaxCount);
            // The first bad number clears `ok` and ends the loop, so one test after the line
            // covers the whole box type.
            for (int a = 0; a < 3 && ok; ++a) {
                long flag = 0;
                ok = Number(in, type.size[a], 1, kMaxCount) && Number(in, flag, 0, 1);
                type.vertical[a] = flag == 1;
            }
            // Unlike the sizes, a quantity may be 0.
            ok = ok && Number(in, type.quantity, 0, kMaxCount);
            if (!ok) {
                error = "bad box type " + std::to_string(t + 1) + " of problem " + std::to_string(problem.number);
                return false;
            }
            type.number = static_cast<int>(id);
            problem.types.push_back(type);
        }
        read.push_back(std::move(problem));
    }
    // Whatever follows the last counted problem in the stream is left unread.
    problems.swap(read);
    return true;
}

}  // namespace brbench
