// The session marker tells a program fault from a power cut.
#include "platform/os/crashmark.h"
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CrashMark, AFaultMarksTheSessionAndAnEndWithoutOneDoesNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("sessao.marca"));
    // A marker left by a run that simply stopped (a power cut) says nothing.
    {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(os::crashMarked(marker));
    EXPECT_FALSE(os::crashMarked(dir.filePath(QStringLiteral("nenhum"))));

    for (int fault : {SIGSEGV, SIGABRT}) {
        // Arming empties the marker of the session.
        os::armCrashMark(marker);
        EXPECT_TRUE(QFile::exists(marker));
        EXPECT_FALSE(os::crashMarked(marker));
        // A child that dies of the fault leaves the mark, and dies of it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::raise(fault);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        os::disarmCrashMark();
        const bool diedOfIt = WIFSIGNALED(status) && WTERMSIG(status) == fault;
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer its own handler, which the mark hands
        // the fault to, ends the child its own way (an abort or a failure
        // status, as its options say); it never goes on.
        EXPECT_TRUE(diedOfIt || WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) << fault;
#else
        EXPECT_TRUE(diedOfIt) << fault;
#endif
        EXPECT_TRUE(os::crashMarked(marker)) << fault;
    }
}

} // namespace
