#pragma once
// Hamlib's rig daemon serving its dummy rig on a free loopback port, for the life of the object,
// and a way to ask it with rigctl.

#include <QString>
#include <QTemporaryFile>
#include <string>
#include <sys/types.h>
#include <vector>

class Rigctld {
public:
    // Starts it and waits, at most a few seconds, until its dummy rig answers (at 145 MHz, where it
    // starts); Address() is empty when it did not.
    Rigctld();
    // Ends it by its process id.
    ~Rigctld();
    Rigctld(const Rigctld&) = delete;
    Rigctld& operator=(const Rigctld&) = delete;

    // "127.0.0.1:<port>"; empty when it is not serving.
    QString Address() const { return address_; }
    // What it wrote so far: its debug trace, each line time-stamped.
    QString Log();

private:
    pid_t pid_ = -1;
    QString address_;
    QTemporaryFile log_;
};

// The standard output of a program run with the arguments (the first names the program, found
// on PATH), once it has ended.
std::string RunProgram(const std::vector<std::string>& arguments);
