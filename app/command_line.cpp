#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace ostrane {

namespace {

constexpr int kUsageError = 2;

// The options that the window toolkit takes out of the command line once the application
// exists; until then they must pass as known. Those with a value take the next argument, or
// one given after "=".
struct ToolkitOption {
    const char* name;
    const char* value;  // the value's name, or nullptr for an option without one
    const char* description;
};

constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", "name[:options]", "The window system plug-in to use (xcb, wayland, ...)."},
    {"platformpluginpath", "path", "Where to look for window system plug-ins."},
    {"platformtheme", "name", "The platform theme to use."},
    {"plugin", "name", "Loads an additional input plug-in."},
    {"display", "name", "The X display to use."},
    {"qwindowgeometry", "geometry", "The main window's geometry (WxH+X+Y)."},
    {"geometry", "geometry", "The same as -qwindowgeometry (X11)."},
    {"qwindowtitle", "title", "The main window's title."},
    {"title", "title", "The same as -qwindowtitle (X11)."},
    {"qwindowicon", "icon", "The main window's icon."},
    {"icon", "icon", "The same as -qwindowicon (X11)."},
    {"name", "name", "The application's instance name (X11)."},
    {"session", "id", "Restores the session with this id."},
    {"style", "style", "The widget style to use (Fusion, Windows, ...)."},
    {"stylesheet", "file", "A style sheet to apply."},
    {"reverse", nullptr, "Lays the windows out from right to left."},
    {"widgetcount", nullptr, "Reports the number of widgets left at the end."},
    {"testability", nullptr, "Loads the testability library."},
    {"sync", nullptr, "Talks to the X server synchronously (X11)."},
    {"nograb", nullptr, "Never grabs the mouse or the keyboard (X11)."},
    {"dograb", nullptr, "Grabs the mouse and the keyboard as usual (X11)."},
};

bool TakesValue(const std::string& name) {
    for (const ToolkitOption& option : kToolkitOptions) {
        if (name == option.name) return option.value != nullptr;
    }
    return false;
}

// The arguments that the parser takes as positional, as bytes: everything after "--", "-"
// alone, and every argument that neither is an option nor the value of the one before it.
std::vector<std::string> PositionalBytes(int argc, char** argv) {
    std::vector<std::string> out;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (!options || arg.size() < 2 || arg[0] != '-') {
            out.push_back(arg);
        } else if (arg.find('=') == std::string::npos &&
                   TakesValue(arg.substr(arg.find_first_not_of('-')))) {
            ++i;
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

QByteArray ProgramName() {
    return QFile::encodeName(QCoreApplication::applicationName().toLower());
}

void Complain(const QString& text) {
    const QByteArray program = ProgramName();
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.constData(),
                 text.toLocal8Bit().constData(), program.constData());
}

// The editor's options, with the toolkit's shown in the help only when `toolkit` is set.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                            QStringLiteral("Displays help on commandline options.")};
    QCommandLineOption help_all{QStringLiteral("help-all"),
                                QStringLiteral("Displays help including the window toolkit's "
                                               "options.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Displays version information.")};

    explicit Parser(bool toolkit) {
        // The toolkit's options are words after a single dash, as "-platform xcb".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("Edits the points and triangles of Airfield 3DZ (.3dz) files.\n"
                           "With FILE, opens it as the \"Load Airfield\" dialog would."));
        parser.addOptions({help, help_all, version});
        for (const ToolkitOption& t : kToolkitOptions) {
            QCommandLineOption option(QString::fromLatin1(t.name),
                                      QString::fromLatin1(t.description),
                                      t.value ? QString::fromLatin1(t.value) : QString());
            if (!toolkit) option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("The airfield file to open."),
                                     QStringLiteral("[FILE]"));
    }

    // The help starts with the usage line of the program as it was called.
    void ShowHelp(const char* called) {
        QString text = parser.helpText();
        const qsizetype blank = text.indexOf(QLatin1Char(' '), text.indexOf(QLatin1Char(' ')) + 1);
        text = QStringLiteral("Usage: ") + QFile::decodeName(called) + text.mid(blank);
        std::fputs(text.toLocal8Bit().constData(), stdout);
    }
};

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    Parser line(false);
    if (!line.parser.parse(args)) {
        Complain(line.parser.errorText());
        return {std::nullopt, kUsageError};
    }
    const QByteArray program = ProgramName();
    const char* called = argc > 0 ? argv[0] : program.constData();
    if (line.parser.isSet(line.help_all)) {
        Parser(true).ShowHelp(called);
        return {std::nullopt, 0};
    }
    if (line.parser.isSet(line.help)) {
        line.ShowHelp(called);
        return {std::nullopt, 0};
    }
    if (line.parser.isSet(line.version)) {
        std::printf("%s %s\n", QCoreApplication::applicationName().toLocal8Bit().constData(),
                    QCoreApplication::applicationVersion().toLocal8Bit().constData());
        return {std::nullopt, 0};
    }

    const QStringList names = line.parser.positionalArguments();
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
