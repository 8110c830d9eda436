// The older binary workbooks. libfreexl is not safe on malformed files, so
// it runs in a reader program of its own (xls_child/), started for each
// file with limits on its memory and CPU time; the cells come back over a
// pipe (xls_pipe.h) and are checked here against the workbook's bounds as
// they arrive. Whatever the child does, this process goes on.
#include "app/platform/sheet/cell_text.h"
#include "app/platform/sheet/workbook_read.h"
#include "app/platform/sheet/xls_pipe.h"

#include "io/cp1251.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kReaderName = "quadrova-xls-read";

// Refuses the answer from deep inside the reading.
struct Refusal {
    TWorkbookError error;
};

// The reader beside the running program, in the build tree and an install
// alike, and nowhere else.
std::string ReaderProgram()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = exe.parent_path() / kReaderName;
        if (access(beside.c_str(), X_OK) == 0) return beside.string();
    }
    return std::string();
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int* Out() { return &fd_; }
    void Close()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The child's answer, read in blocks with a deadline and a bound on its
// size.
class Answer {
public:
    Answer(int fd, std::uint64_t bound, std::chrono::steady_clock::time_point deadline,
           const std::atomic<bool>* cancel = nullptr)
        : fd_(fd), bound_(bound), deadline_(deadline), cancel_(cancel)
    {
    }

    void Bytes(void* out, std::size_t size)
    {
        auto* to = static_cast<char*>(out);
        while (size > 0) {
            if (at_ == buffer_.size()) Fill();
            const std::size_t n = std::min(size, buffer_.size() - at_);
            std::memcpy(to, buffer_.data() + at_, n);
            at_ += n, to += n, size -= n;
        }
    }
    char Tag()
    {
        char tag = 0;
        Bytes(&tag, 1);
        return tag;
    }
    std::uint32_t U32()
    {
        std::uint32_t value = 0;
        Bytes(&value, sizeof value);
        return value;
    }
    // A text of the announced length; never longer than is left to read,
    // and held only as far as its bytes came: an announced length costs
    // nothing before they do. One that fits the answer but is longer than
    // most is refused as too much text before any of it is read.
    std::string Text(std::uint64_t most)
    {
        const std::uint32_t size = U32();
        if (size > bound_ - read_ + (buffer_.size() - at_)) throw Refusal{TWorkbookError::ReaderFailed};
        if (size > most) throw Refusal{TWorkbookError::TooMuchText};
        std::string text;
        std::size_t left = size;
        while (left > 0) {
            if (at_ == buffer_.size()) Fill();
            const std::size_t n = std::min(left, buffer_.size() - at_);
            text.append(buffer_.data() + at_, n);
            at_ += n, left -= n;
        }
        return text;
    }
    // The child closed its end: it has ended, or is ending on its own.
    bool Ended() const { return ended_; }

private:
    void Fill()
    {
        buffer_.resize(1 << 16);
        at_ = 0;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                                     std::chrono::steady_clock::now());
            if (left.count() <= 0) throw Refusal{TWorkbookError::ReaderFailed};
            if (cancel_ && cancel_->load()) throw Refusal{TWorkbookError::Cancelled};
            // A cancel is seen within a tenth of a second.
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), cancel_ ? 100 : 1000)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) throw Refusal{TWorkbookError::ReaderFailed};
            if (ready == 0) continue;
            const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
            if (got < 0 && errno == EINTR) continue;
            // The answer ended before its end record.
            if (got <= 0) {
                ended_ = true;
                throw Refusal{TWorkbookError::ReaderFailed};
            }
            read_ += static_cast<std::uint64_t>(got);
            if (read_ > bound_) throw Refusal{TWorkbookError::ReaderFailed};
            buffer_.resize(static_cast<std::size_t>(got));
            return;
        }
    }

    int fd_;
    std::uint64_t bound_;
    std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* cancel_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::uint64_t read_ = 0;
    bool ended_ = false;
};

// The address space the reader gets for a file: the library takes in the
// whole file and makes a cell for every one its sheets declare, so a small
// file gets a small space (and a declared sheet of millions of cells fails
// to allocate); the limit bounds it for large files.
std::uint64_t ReaderSpace(const TWorkbookLimits& limits, std::uint64_t fileBytes)
{
    constexpr std::uint64_t kBase = std::uint64_t{48} << 20;
    constexpr std::uint64_t kPerByte = 16;
    const std::uint64_t wanted = fileBytes > (limits.xlsAddressSpace - kBase) / kPerByte ? limits.xlsAddressSpace
                                                                                           : kBase + kPerByte * fileBytes;
    return std::min(wanted, limits.xlsAddressSpace);
}

// How long a reader that answered may take to end.
constexpr std::chrono::milliseconds kEndGrace{2000};

// The child's exit status once it ended, ended at the deadline if it has
// not by then.
int Reap(pid_t child, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) break;
        usleep(2000);
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Reads and checks the answer into result; throws on the first fault.
void ReadAnswer(Answer& answer, const TWorkbookLimits& limits, TWorkbookCells& result)
{
    if (answer.Tag() != xlspipe::kSheetCount) throw Refusal{TWorkbookError::ReaderFailed};
    const std::uint32_t sheets = answer.U32();
    if (sheets > limits.sheets) throw Refusal{TWorkbookError::TooManySheets};
    std::vector<std::shared_ptr<const std::string>> texts;
    std::size_t cells = 0;
    // Every record costs the reading of it, an empty one too: a sheet, a
    // text and a cell record for each cell kept is all an answer needs.
    const std::uint64_t recordBound = std::uint64_t{2} * limits.cells + sheets + 1;
    std::uint64_t records = 0;
    std::uint64_t textBytes = 0;
    std::uint64_t definedBytes = 0;
    for (;;) {
        const char tag = answer.Tag();
        if (tag == xlspipe::kEnd) return;
        if (++records > recordBound) throw Refusal{TWorkbookError::TooManyCells};
        if (tag == xlspipe::kSheet) {
            if (result.sheets.size() >= sheets) throw Refusal{TWorkbookError::ReaderFailed};
            // A sheet's name is a text of the workbook as a cell's is.
            std::string name = answer.Text(limits.textBytes - textBytes);
            textBytes += name.size();
            result.sheets.push_back(TSheetCells{KESL::Utf8ToCp1251(name), {}});
            continue;
        }
        if (tag == xlspipe::kText) {
            // Every text is sent for a cell that names it, so the texts
            // together are bound as the cells' are.
            std::string text = answer.Text(limits.textBytes - definedBytes);
            definedBytes += text.size();
            texts.push_back(std::make_shared<const std::string>(KESL::Utf8ToCp1251(text)));
            continue;
        }
        if (tag != xlspipe::kTextCell && tag != xlspipe::kIntCell && tag != xlspipe::kRealCell)
            throw Refusal{TWorkbookError::ReaderFailed};
        const std::uint32_t row = answer.U32();
        const std::uint32_t col = answer.U32();
        if (result.sheets.empty() || row < 1 || col < 1 || row > static_cast<std::uint32_t>(std::max(limits.rows, 0)) ||
            col > static_cast<std::uint32_t>(std::max(limits.columns, 0)))
            throw Refusal{TWorkbookError::ReaderFailed};
        TCellText cell;
        if (tag == xlspipe::kTextCell) {
            const std::uint32_t number = answer.U32();
            if (number >= texts.size()) throw Refusal{TWorkbookError::ReaderFailed};
            cell = TCellText(texts[number]);
        } else if (tag == xlspipe::kIntCell) {
            std::int32_t value = 0;
            answer.Bytes(&value, sizeof value);
            cell = TCellText(std::to_string(value));
        } else {
            double value = 0;
            answer.Bytes(&value, sizeof value);
            cell = TCellText(NumberText(value));
        }
        const std::size_t size = cell.Text().size();
        if (size == 0) continue;
        if (size > limits.textBytes - textBytes) throw Refusal{TWorkbookError::TooMuchText};
        textBytes += size;
        if (++cells > limits.cells) throw Refusal{TWorkbookError::TooManyCells};
        // The reader walks each cell once; a second answer for one is no
        // answer of it.
        if (!result.sheets.back().cells.emplace(std::make_pair(static_cast<int>(row), static_cast<int>(col)), cell).second)
            throw Refusal{TWorkbookError::ReaderFailed};
    }
}

}  // namespace

TWorkbookCells ReadXlsWorkbook(const std::string& path, const TWorkbookLimits& limits)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return TWorkbookCells{TWorkbookError::Unreadable, {}};
    // The library takes in the whole compound document.
    if (static_cast<std::uint64_t>(st.st_size) > limits.xlsBytes) return TWorkbookCells{TWorkbookError::FileTooLarge, {}};
    const std::string program = limits.xlsReader.empty() ? ReaderProgram() : limits.xlsReader;
    if (program.empty()) return TWorkbookCells{TWorkbookError::ReaderFailed, {}};

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return TWorkbookCells{TWorkbookError::ReaderFailed, {}};
    Fd from(ends[0]);
    Fd to(ends[1]);

    // The child's output is the pipe; it reads nothing and says nothing.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string args[] = {
        program,
        path,
        std::to_string(std::max<std::uint64_t>(ReaderSpace(limits, static_cast<std::uint64_t>(st.st_size)) >> 20, 1)),
        std::to_string(std::max(limits.xlsCpuSeconds, 1u)),
        std::to_string(std::max(limits.rows, 0)),
        std::to_string(std::max(limits.columns, 0)),
        std::to_string(limits.cells),
    };
    static_assert(std::size(args) == 1 + xlspipe::kArguments);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    to.Close();
    if (spawned != 0) return TWorkbookCells{TWorkbookError::ReaderFailed, {}};

    TWorkbookCells result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(limits.xlsWaitSeconds, 1u));
    Answer answer(from.Get(), limits.xlsAnswerBytes, deadline, limits.cancel);
    TWorkbookError error = TWorkbookError::None;
    try {
        ReadAnswer(answer, limits, result);
    } catch (const Refusal& refusal) {
        error = refusal.error;
    } catch (const std::bad_alloc&) {
        error = TWorkbookError::ReaderFailed;
    }
    // A refused answer ends the child; one that answered or closed its end
    // is given a moment to end on its own, then ended: a reader that keeps
    // going after its answer holds nothing up.
    if (error != TWorkbookError::None && !answer.Ended()) kill(child, SIGKILL);
    from.Close();
    const int status = Reap(child, std::min(deadline, std::chrono::steady_clock::now() + kEndGrace));
    if (error == TWorkbookError::None) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return result;
        error = TWorkbookError::ReaderFailed;
    } else if (error == TWorkbookError::ReaderFailed && WIFEXITED(status) &&
               WEXITSTATUS(status) == xlspipe::kExitDamaged) {
        // The library refused the file before it answered.
        error = TWorkbookError::DamagedArchive;
    } else if (error == TWorkbookError::ReaderFailed && WIFEXITED(status) &&
               WEXITSTATUS(status) == xlspipe::kExitTooManyCells) {
        error = TWorkbookError::TooManyCells;
    }
    return TWorkbookCells{error, {}};
}
