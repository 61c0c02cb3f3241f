/*
 * Checks the texts made from an agent's tool calls: a program name, a verb with object and
 * request, and the full text that may be offered for an answer. Each slot runs once per row of the
 * _data slot that shares its name. initTestCase() runs first and builds the folder tree that the
 * fullText() rows point into. The parts build on each other: the names program() finds show up in
 * describe(), and the escapes of visible() in fullText().
 */
#include "TestMain.h"
#include "agents/ToolDescriptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using nlohmann::json;

// Test columns hold their values through Qt's meta-type system, so json has to be known there for
// addColumn and QFETCH.
Q_DECLARE_METATYPE(json)

class ToolDescriptionsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_work; // the session's folder, with a real file, a folder and links in it

    // A data row takes the column type from the value streamed in, so a bare std::nullopt would
    // not match the optional column.
    static std::optional<QString> none() { return std::nullopt; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_work = m_dir.path() + QStringLiteral("/work/app");
        QVERIFY(QDir().mkpath(m_work + QStringLiteral("/src")));
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/elsewhere")));
        // Opening for writing creates the file; it stays empty, since its existence is what
        // counts.
        QFile file(m_work + QStringLiteral("/src/main.c"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first argument is what the link points to, the second the link itself. out leads
        // outside the session folder, while alias.c leads to a file inside it.
        QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/elsewhere"), m_work + QStringLiteral("/out")));
        QVERIFY(QFile::link(m_work + QStringLiteral("/src/main.c"), m_work + QStringLiteral("/src/alias.c")));
        // The folder as the agent reports it may itself be a link.
        QVERIFY(QFile::link(m_work, m_dir.path() + QStringLiteral("/linked-app")));
    }

    void program_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // A leading change of folder says little about what runs, so it is dropped together with
        // its separator.
        QTest::newRow("after cd &&") << "cd app && npm test"
                                     << "npm test";
        QTest::newRow("after cd ;") << "cd app; make"
                                    << "make";
        // Both assignments are skipped, the program loses its folder, and --fast is not taken as a
        // sub-command.
        QTest::newRow("assignments and a path") << "FOO=1 BAR=2 ./build.sh --fast"
                                                << "build.sh";
        QTest::newRow("sub-command") << "git commit -m x"
                                     << "git commit";
        QTest::newRow("flag") << "ls -la"
                              << "ls";
        // tools/run.py is exactly 12 characters long, so it is not its length that keeps it out
        // but its form as a path.
        QTest::newRow("path argument") << "python3 tools/run.py"
                                       << "python3";
        // Twelve characters is the longest second word still shown; the next row is one over and
        // loses it.
        QTest::newRow("12-character second word") << "make abcdefghijkl"
                                                  << "make abcdefghijkl";
        QTest::newRow("13-character second word") << "make abcdefghijklm"
                                                  << "make";
        // Characters as the user sees them: "e" and a combining accent count once.
        QTest::newRow("12 characters in 13 code units")
            << QString::fromUtf8("say abcdefghijke\u0301") << QString::fromUtf8("say abcdefghijke\u0301");
        // With no separator after it, cd is itself the program.
        QTest::newRow("cd alone") << "cd"
                                  << "cd";
        QTest::newRow("assignment alone") << "A=1"
                                          << "";
        QTest::newRow("only spaces") << "    "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        // The leading dashes keep this from counting as an assignment, so it stands as the program
        // and run as its second word.
        QTest::newRow("a flag that looks like an assignment") << "--x=1 run"
                                                              << "--x=1 run";
        // Tabs separate words as spaces do. Of what follows cd, build is kept and the flag is not.
        QTest::newRow("tabs around pieces") << "\tcd a &&\tcargo build --release"
                                            << "cargo build";
        // Only the first word is shortened to its last path part; python3 is then an ordinary
        // second word.
        QTest::newRow("absolute program") << "/usr/bin/env python3 x.py"
                                          << "env python3";
        // server.js is short enough and has no slash, so here the dot alone rules it out.
        QTest::newRow("dotted second word") << "node server.js"
                                            << "node";
    }

    void program()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(ToolDescriptions::program(command), expected);
    }

    void describe_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<json>("input");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("request");
        QTest::newRow("patch") << "apply_patch" << json{{"command", "*** Begin Patch"}} << "Editing"
                               << "files"
                               << "Apply a patch";
        // The blank first line is passed over and the next one trimmed. The request keeps that
        // line whole, while the object is what program() makes of it, without the cd.
        QTest::newRow("three-line command, first line only")
            << "Bash" << json{{"command", "\n  cd app && npm test\n\nnpm run lint\n"}} << "Running"
            << "npm test"
            << "cd app && npm test";
        QTest::newRow("command missing") << "Bash" << json::object() << "Running"
                                         << ""
                                         << "";
        // A value that is not a string counts as missing and must not throw.
        QTest::newRow("command of the wrong type") << "Bash" << json{{"command", 5}} << "Running"
                                                   << ""
                                                   << "";
        QTest::newRow("edit") << "Edit" << json{{"file_path", "/work/app/src/main.c"}} << "Editing"
                              << "main.c"
                              << "Edit main.c";
        // The request keeps its trailing space when there is no name to follow it.
        QTest::newRow("edit without a path") << "Edit" << json::object() << "Editing"
                                             << ""
                                             << "Edit ";
        QTest::newRow("notebook") << "NotebookEdit" << json{{"notebook_path", "/n/plots.ipynb"}} << "Editing"
                                  << "plots.ipynb"
                                  << "Edit plots.ipynb";
        // The trailing slash is ignored, so the last part is new.txt and not an empty name. Write
        // shares its wording with Edit.
        QTest::newRow("write, trailing slash") << "Write" << json{{"file_path", "dir/new.txt/"}} << "Editing"
                                               << "new.txt"
                                               << "Edit new.txt";
        QTest::newRow("read") << "Read" << json{{"file_path", "README.md"}} << "Reading"
                              << "README.md"
                              << "Read README.md";
        QTest::newRow("grep") << "Grep" << json{{"pattern", "TODO"}} << "Searching"
                              << ""
                              << "Search for TODO";
        QTest::newRow("glob without pattern") << "Glob" << json::object() << "Searching"
                                              << ""
                                              << "Search for ";
        // The object is the host alone; the request carries the whole address, query included.
        QTest::newRow("fetch") << "WebFetch" << json{{"url", "https://docs.example.org/a?b"}} << "Browsing"
                               << "docs.example.org"
                               << "Open https://docs.example.org/a?b";
        // Text without a host leaves the object empty but is still quoted in the request.
        QTest::newRow("fetch of no URL") << "WebFetch" << json{{"url", "not a url"}} << "Browsing"
                                         << ""
                                         << "Open not a url";
        QTest::newRow("web search") << "WebSearch" << json{{"query", "qt 6.4"}} << "Searching"
                                    << "the web"
                                    << "Search the web for qt 6.4";
        QTest::newRow("agent with a description") << "Task" << json{{"description", "fix tests"}} << "Running"
                                                  << "an agent"
                                                  << "Agent: fix tests";
        QTest::newRow("agent without one") << "Agent" << json::object() << "Running"
                                           << "an agent"
                                           << "Start an agent";
        QTest::newRow("plan") << "TodoWrite" << json{{"todos", json::array()}} << "Planning"
                              << ""
                              << "Update the plan";
        // The name is what follows the second double underscore; the single one in create_issue
        // does not split it.
        QTest::newRow("MCP tool") << "mcp__tracker__create_issue" << json::object() << "Using"
                                  << "create_issue"
                                  << "Use create_issue";
        QTest::newRow("unknown tool") << "Foo" << json::object() << "Using"
                                      << "Foo"
                                      << "Use Foo";
        // In lower case this is an unknown tool, so its command is not read at all.
        QTest::newRow("names are case-sensitive") << "bash" << json{{"command", "ls"}} << "Using"
                                                  << "bash"
                                                  << "Use bash";
    }

    void describe()
    {
        QFETCH(QString, tool);
        QFETCH(json, input);
        QFETCH(QString, verb);
        QFETCH(QString, object);
        QFETCH(QString, request);
        // The parentheses around the braces keep the preprocessor from splitting the macro's
        // arguments at the inner commas.
        QCOMPARE(ToolDescriptions::describe(tool, input), (ToolDescription{verb, object, request}));
    }

    void visible_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The escape holds the code point in upper-case hex, padded to four digits: a tab, 9,
        // becomes 0009.
        QTest::newRow("line feed stays, CR and tab do not") << "a\nb\r\tc"
                                                            << "a\nb\\u{000D}\\u{0009}c";
        QTest::newRow("accented letter") << QString::fromUtf8("caf\u00e9") << "caf\\u{00E9}";
        QTest::newRow("zero-width space") << QString::fromUtf8("rm\u200b -rf") << "rm\\u{200B} -rf";
        QTest::newRow("right-to-left override") << QString::fromUtf8("a\u202eb") << "a\\u{202E}b";
        // In UTF-16 this is a surrogate pair, two code units. They must be joined before escaping,
        // which gives one five-digit escape and not two of four.
        QTest::newRow("emoji, one escape") << QString::fromUtf8("\U0001F600") << "\\u{1F600}";
        QTest::newRow("delete") << QStringLiteral("x\x7f") << "x\\u{007F}";
        QTest::newRow("empty") << ""
                               << "";
    }

    void visible()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ToolDescriptions::visible(text), expected);
    }

    // What the notch may offer to answer: real files and links in a temporary folder.
    void fullText_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<json>("input");
        QTest::addColumn<QString>("cwd"); // "@" is the test's session folder
        QTest::addColumn<std::optional<QString>>("expected");
        const auto text = [](const char* t) { return std::optional<QString>(QString::fromUtf8(t)); };
        // White space is trimmed at both ends only. The inner line feed stays and the tab after it
        // is shown as an escape.
        QTest::newRow("command keeps its lines") << "Bash" << json{{"command", "  make\n\tmake test \n"}}
                                                 << "@" << text("make\n\\u{0009}make test");
        // Nothing left after trimming gives no value, which is not the same as an empty text.
        QTest::newRow("command of white space") << "Bash" << json{{"command", " \n\t "}} << "@" << none();
        QTest::newRow("command missing") << "Bash" << json::object() << "@" << none();
        // The session folder is empty here and the text still comes out; a patch does not depend
        // on it, as an edit does.
        QTest::newRow("patch") << "apply_patch" << json{{"command", "*** Begin Patch\n"}} << ""
                               << text("*** Begin Patch");
        QTest::newRow("edit of an existing file")
            << "Edit" << json{{"file_path", "@/src/main.c"}} << "@" << text("Edit src/main.c");
        // Neither src/new nor the file exists yet, so a missing tail must not count as being
        // outside the folder.
        QTest::newRow("edit of a file to be made")
            << "Write" << json{{"file_path", "@/src/new/deep.c"}} << "@" << text("Edit src/new/deep.c");
        QTest::newRow("notebook path")
            << "NotebookEdit" << json{{"notebook_path", "@/n.ipynb"}} << "@" << text("Edit n.ipynb");
        QTest::newRow("parent reference")
            << "Edit" << json{{"file_path", "@/../other/notes.txt"}} << "@" << none();
        QTest::newRow("outside the folder") << "Edit" << json{{"file_path", "/etc/passwd"}} << "@" << none();
        // This becomes /work/app-old/x.c, which starts with the text /work/app without lying in
        // that folder. Comparing bare prefixes would let it through.
        QTest::newRow("the folder's neighbour with a common prefix")
            << "Edit" << json{{"file_path", "@-old/x.c"}} << "@" << none();
        // By its text this path is inside the folder, but out is a link that leads to elsewhere,
        // so the links have to be looked at on disk.
        QTest::newRow("through a linked folder")
            << "Edit" << json{{"file_path", "@/out/x.c"}} << "@" << none();
        // Refused even though the link's target, main.c, lies in the same folder.
        QTest::newRow("a linked file") << "Edit" << json{{"file_path", "@/src/alias.c"}} << "@" << none();
        // main.c is a file and cannot hold anything, so no such path can be made.
        QTest::newRow("under a plain file")
            << "Edit" << json{{"file_path", "@/src/main.c/x"}} << "@" << none();
        QTest::newRow("no session folder") << "Edit" << json{{"file_path", "@/src/main.c"}} << "" << none();
        // Edit's path is looked for under file_path; one under another key counts as none.
        QTest::newRow("no path") << "Edit" << json{{"path", "@/src/main.c"}} << "@" << none();
        QTest::newRow("doubled slashes and dots")
            << "MultiEdit" << json{{"file_path", "@//src/./main.c"}} << "@" << text("Edit src/main.c");
        // The folder is given as the link and the file by its real path, so the folder has to be
        // resolved before the two are compared.
        QTest::newRow("folder given through a link")
            << "Edit" << json{{"file_path", "@/src/main.c"}} << "@linked" << text("Edit src/main.c");
        // The reverse of the row above: a link in the file's own path is refused, even one that
        // leads back to the session folder.
        QTest::newRow("path through a link to the folder")
            << "Edit" << json{{"file_path", "@linked/src/main.c"}} << "@" << none();
        // The name goes through the same escaping as visible(), so an override character cannot
        // reorder what the user reads.
        QTest::newRow("unusual name made visible")
            << "Edit" << json{{"file_path", "@/src/ma\u202ein.c"}} << "@" << text("Edit src/ma\\u{202E}in.c");
        QTest::newRow("fetch") << "WebFetch" << json{{"url", "http://x.test/\u00e9"}} << ""
                               << text("Open http://x.test/\\u{00E9}");
        QTest::newRow("fetch without URL") << "WebFetch" << json::object() << "" << none();
        // describe() has words for Read, but there is no full text for it, even for a file inside
        // the folder.
        QTest::newRow("other tools never") << "Read" << json{{"file_path", "@/src/main.c"}} << "@" << none();
    }

    void fullText()
    {
        QFETCH(QString, tool);
        QFETCH(json, input);
        QFETCH(QString, cwd);
        QFETCH(std::optional<QString>, expected);
        const QString linked = m_dir.path() + QStringLiteral("/linked-app");
        // The longer mark goes first: replacing @ alone would turn @linked into the session
        // folder's path followed by "linked". A text without marks, such as the empty folder,
        // comes back unchanged.
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("@linked"), linked).replace(QLatin1Char('@'), m_work);
        };
        for (const char* key : {"file_path", "notebook_path"}) {
            // Indexing a json object with an absent key would add it, so the rows that test a
            // missing path need this check.
            if (input.contains(key))
                input[key] = place(QString::fromStdString(input[key].get<std::string>())).toStdString();
        }
        QCOMPARE(ToolDescriptions::fullText(tool, input, place(cwd)), expected);
    }

    // The tilde is expanded on either side: first in the file's path, then in the folder, whose
    // trailing slash makes no difference. Both calls give the path relative to the folder.
    void tildeIsTheHomeFolder()
    {
        const QString home = QDir::homePath() + QStringLiteral("/proj");
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(ToolDescriptions::contained(QStringLiteral("~/proj/a.txt"), home), QStringLiteral("a.txt"));
        QCOMPARE(ToolDescriptions::contained(home + QStringLiteral("/a.txt"), QStringLiteral("~/proj/")),
                 QStringLiteral("a.txt"));
    }
};

KESTRUM_TEST_MAIN(ToolDescriptionsTest)
#include "tst_tooldescriptions.moc"
