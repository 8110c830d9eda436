#pragma once
// A fifo planted where a text names a file, to learn whether anything opens
// it without ever blocking the opener: a watcher opens the writing end as
// soon as a reader holds the fifo open and closes it again, so the reader
// reads an empty file and goes on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class PlantedFifo {
public:
    explicit PlantedFifo(std::string path) : path_(std::move(path))
    {
        unlink(path_.c_str());
        planted_ = mkfifo(path_.c_str(), 0600) == 0;
        watcher_ = std::thread([this] {
            while (!stop_) {
                const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++opened_;
                    close(fd);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~PlantedFifo()
    {
        stop_ = true;
        watcher_.join();
        unlink(path_.c_str());
    }
    PlantedFifo(const PlantedFifo&) = delete;
    PlantedFifo& operator=(const PlantedFifo&) = delete;

    bool Planted() const { return planted_; }
    const std::string& Path() const { return path_; }
    // How often a reader had it open.
    int Opened() const { return opened_; }

private:
    std::string path_;
    bool planted_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> opened_{0};
    std::thread watcher_;
};

}  // namespace testsupport
