#include "app/command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace ostrane {

namespace {

constexpr int kUsageError = 2;

// The arguments that the parser takes as positional, as bytes: everything after "--", "-"
// alone, and every argument that does not start with "-". No option of the editor takes a
// value, so nothing else is left over.
std::vector<std::string> PositionalBytes(int argc, char** argv) {
    std::vector<std::string> out;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (!options || arg[0] != '-' || arg[1] == '\0') {
            out.emplace_back(arg);
        }
    }
    return out;
}

// The path as the open dialog gives it: absolute, without "." steps or doubled slashes. ".."
// stays, as a link in the path may lead elsewhere than the folder above.
std::string AbsolutePath(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path whole = fs::absolute(fs::path(name), error);
    if (error) return name;
    fs::path out;
    for (const fs::path& step : whole) {
        if (step == "." || step.empty()) continue;
        out /= step;
    }
    return out.native();
}

void Complain(const QString& text) {
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationName().toLower());
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.constData(),
                 text.toLocal8Bit().constData(), program.constData());
}

}  // namespace

CommandLine ReadCommandLine(const QApplication& app, int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits the points and triangles of Airfield 3DZ (.3dz) files.\n"
                       "With FILE, opens it as the \"Load Airfield\" dialog would."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The airfield file to open."),
                                 QStringLiteral("[FILE]"));
    const QStringList args = app.arguments();
    if (!parser.parse(args)) {
        Complain(parser.errorText());
        return {std::nullopt, kUsageError};
    }
    // Prints the help or the version and ends the program when one of them is asked for.
    parser.process(args);

    const QStringList names = parser.positionalArguments();
    if (names.size() > 1) {
        Complain(QStringLiteral("Only one file can be opened at a time."));
        return {std::nullopt, kUsageError};
    }
    if (names.isEmpty()) return {};
    std::vector<std::string> bytes = PositionalBytes(argc, argv);
    const std::string name =
        bytes.size() == 1 ? bytes.front() : QFile::encodeName(names.front()).toStdString();
    return {AbsolutePath(name), std::nullopt};
}

}  // namespace ostrane
