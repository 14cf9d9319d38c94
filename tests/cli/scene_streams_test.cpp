// Scenes written into streams rather than files: standard output ("-", or a
// path that names its file), a FIFO, a socket, a link to one of them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace {

// A brick and a line whose report would spoil a scene on standard output.
const char brickModel[] = "0 A red brick\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3003.dat\nnot a line\n";
const char badLineReport[] = "SKIPPING \"car.dat\" Line 3: Bad line: not a line\n";
const char sceneStart[] = "#version version;\n";

class SceneStreams : public testing::Test {
protected:
    void SetUp() override { work.write("car.dat", brickModel); }

    test::CliInvocation invocation(std::vector<std::string> arguments)
    {
        return test::onExample(std::move(arguments), work.path());
    }

    test::TempDir work;
};

// "-" puts the scene on standard output, whole, and every report on the
// message stream; no file is made.
TEST_F(SceneStreams, DashWritesTheSceneToStandardOutput)
{
    test::CliResult result = test::runCli(invocation({"car.dat", "-"}));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput.rfind(sceneStart, 0), 0u) << result.standardOutput.substr(0, 200);
    EXPECT_EQ(result.standardOutput.find("SKIPPING"), std::string::npos);
    EXPECT_EQ(result.standardError.rfind("Processing car.dat\n" + std::string(badLineReport), 0), 0u)
        << result.standardError;
    EXPECT_NE(result.standardError.find("POV file successfully written: -  "), std::string::npos);
    EXPECT_EQ(result.standardError.find("Render it with"), std::string::npos);
    EXPECT_EQ(test::filesIn(work.path()), std::vector<std::string>{"car.dat"});
}

// Standard output's own file, named by a path (as /dev/stdout names it), is
// written as "-" is: as named, without ".pov" and without -o.
TEST_F(SceneStreams, PathOfStandardOutputsFileIsWrittenAsStandardOutput)
{
    test::CliInvocation redirected = invocation({"car.dat", "out"});
    redirected.standardOutputPath = work.file("out");
    test::CliResult result = test::runCli(redirected);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    std::string scene = test::readFile(work.file("out"));
    EXPECT_EQ(scene.rfind(sceneStart, 0), 0u) << scene.substr(0, 200);
    EXPECT_EQ(scene.find("SKIPPING"), std::string::npos);
    EXPECT_NE(result.standardError.find(badLineReport), std::string::npos) << result.standardError;
    EXPECT_EQ(test::filesIn(work.path()), (std::vector<std::string>{"car.dat", "out"}));
}

// Options that need the messages or a scene file on standard output's place.
TEST_F(SceneStreams, StandardOutputSceneRefusesOptionsThatNeedAFile)
{
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"-stdout", "car.dat", "-"}, "\n*** -stdout cannot be used with a scene that goes to standard output.\n"},
        {{"-pov", "car.dat", "-"},
         "\n*** '-' is not a file: -W, -H, -A, -i and -pov need a scene file for the .ini beside it.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        test::CliResult result = test::runCli(invocation(c.arguments));
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE((result.standardOutput + result.standardError).find(c.said), std::string::npos)
            << result.standardOutput << result.standardError;
        EXPECT_EQ(result.standardOutput.find(sceneStart), std::string::npos);
        EXPECT_EQ(test::filesIn(work.path()), std::vector<std::string>{"car.dat"});
    }
}

// What it reads from a FIFO held open for reading, which then takes a writer
// without waiting.
std::string drain(int fd)
{
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    return text;
}

// A FIFO, or a link to one, named without an extension: the scene goes into
// it as named, without ".pov" and without -o, since there is no file to keep.
TEST_F(SceneStreams, FifoIsWrittenAsNamedWithoutOverwrite)
{
    std::string fifo = work.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", work.file("link"));
    for (const char* name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        test::CliResult result = test::runCli(invocation({"car.dat", name}));
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(drain(reader).rfind(sceneStart, 0), 0u);
        close(reader);
        EXPECT_EQ(test::filesIn(work.path()), (std::vector<std::string>{"car.dat", "link", "pipe"}));
    }
}

// A socket is connected to and the scene sent through it.
TEST_F(SceneStreams, SocketIsConnectedToAndWrittenAsNamed)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = work.file("sock");
    ASSERT_LT(path.size(), sizeof address.sun_path) << "the test's folder has too long a name for a socket";
    path.copy(address.sun_path, path.size());
    // Not waited on: a run that did not connect leaves nothing to accept.
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    test::CliResult result = test::runCli(invocation({"car.dat", "sock"}));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    int connection = accept(listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    EXPECT_EQ(drain(connection).rfind(sceneStart, 0), 0u);
    close(connection);
    close(listener);
    EXPECT_EQ(test::filesIn(work.path()), (std::vector<std::string>{"car.dat", "sock"}));
}

}  // namespace
