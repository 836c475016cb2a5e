// The walks (tests/app) drive the program as a person does: keys typed into
// what has the focus, clicks on controls found by their names. So a walk
// sets no value, choice, focus or selection of a control itself (selectAll,
// setText, setCurrentIndex, setChecked, setFocus and their kin), fires no
// slot, timer or signal by hand (invokeMethod, a control's clicked() or
// click()), and has no window class of the program in its reach: what a walk
// file includes, directly or through the headers those include (the tests'
// support included), defines no class of src/ derived from a Qt widget. A
// screen's own functions then cannot be called; a walk meets a window through
// the Qt types of its controls.
//
// A walk file that still does so is listed below with how many such places
// it holds: a file may lose places (lower its count then), never gain one,
// and no file joins the list. The list is to be empty.
#include "literals.h"
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The rule works on these pairs and not on structure::SourceFile, so the tests below can plant
// trees that are not on the disk.
struct Source {
    std::string name, text;
};

bool isCpp(const std::string& name)
{
    // The size tests come first because size() - 2 and size() - 4 are unsigned and would wrap
    // round for a shorter name.
    return name.size() > 2
           && (name.compare(name.size() - 2, 2, ".h") == 0 || (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0));
}

// The folder is given with its closing slash: "src" alone would also match a name such as
// "srcold/a.h".
bool under(const std::string& name, const std::string& folder) { return name.rfind(folder, 0) == 0; }

// Qt's widget classes: a class of the program derived from one of them is a
// window (or a control of one).
const std::set<std::string>& qtWidgets()
{
    // Names are compared whole, and base classes are read from src/ only. A class derived from a
    // Qt widget that is left out of this list is therefore not taken for a window.
    static const std::set<std::string> names = {
        "QAbstractButton", "QAbstractItemView", "QAbstractPrintDialog", "QAbstractScrollArea", "QAbstractSlider",
        "QAbstractSpinBox", "QCalendarWidget", "QChartView", "QCheckBox", "QColorDialog", "QColumnView", "QComboBox",
        "QCommandLinkButton", "QDateEdit", "QDateTimeEdit", "QDial", "QDialog", "QDialogButtonBox", "QDockWidget",
        "QDoubleSpinBox", "QErrorMessage", "QFileDialog", "QFocusFrame", "QFontComboBox", "QFontDialog", "QFrame",
        "QGraphicsView", "QGroupBox", "QHeaderView", "QInputDialog", "QKeySequenceEdit", "QLCDNumber", "QLabel",
        "QLineEdit", "QListView", "QListWidget", "QMainWindow", "QMdiArea", "QMdiSubWindow", "QMenu", "QMenuBar",
        "QMessageBox", "QOpenGLWidget", "QPageSetupDialog", "QPlainTextEdit", "QPrintDialog", "QPrintPreviewDialog",
        "QPrintPreviewWidget", "QProgressBar", "QProgressDialog", "QPushButton", "QRadioButton", "QRubberBand",
        "QScrollArea", "QScrollBar", "QSizeGrip", "QSlider", "QSpinBox", "QSplashScreen", "QSplitter",
        "QSplitterHandle", "QStackedWidget", "QStatusBar", "QSvgWidget", "QTabBar", "QTabWidget", "QTableView",
        "QTableWidget", "QTextBrowser", "QTextEdit", "QTimeEdit", "QToolBar", "QToolBox", "QToolButton", "QTreeView",
        "QTreeWidget", "QUndoView", "QVideoWidget", "QWidget", "QWizard", "QWizardPage"};
    return names;
}

// Steps over blanks, reads one identifier and leaves `at` just behind it. When something else
// comes next the result is empty, though `at` has still moved past the blanks, so a caller that
// only wants to look ahead passes a copy of its position.
std::string identifierAt(const std::string& code, size_t& at)
{
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    const size_t start = at;
    while (at < code.size() && structure::identifierChar(code[at]))
        ++at;
    return code.substr(start, at - start);
}

// The classes a source defines with their bases' names (the last part of a
// qualified name, without template arguments).
std::map<std::string, std::vector<std::string>> classesDefined(const std::string& code)
{
    // This is a scan of the text, not a parser. From "class TTela final : public ui::Screen {" it
    // notes TTela with the one base Screen. A class without a base list gets no entry at all.
    std::map<std::string, std::vector<std::string>> found;
    for (const char* keyword : {"class", "struct"}) {
        const std::string word = keyword;
        for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
            // The keyword must stand as a whole word. At the very end of the text, code[size()] is
            // the null character, which a std::string lets one read, so the second test needs no
            // bound.
            if ((at > 0 && structure::identifierChar(code[at - 1])) || structure::identifierChar(code[at + word.size()]))
                continue;
            // "enum class X : int {" is no class.
            const size_t before = code.find_last_not_of(" \t\n", at == 0 ? 0 : at - 1);
            // Without this test "enum class Kind : int {" would give a class Kind with the base
            // int. Asking for before >= 3 keeps before - 3 from wrapping round near the start of
            // the text.
            if (before != std::string::npos && before >= 3 && code.compare(before - 3, 4, "enum") == 0)
                continue;
            size_t p = at + word.size();
            std::string name = identifierAt(code, p);
            // An export macro before the name ("class Q_DECL_EXPORT X").
            while (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || c == '_' || std::isdigit(static_cast<unsigned char>(c)); })
                   && name.find('_') != std::string::npos) {
                // A class may itself be named in capitals with an underscore. When no further word
                // follows, the word already read is the name and the position goes back to just
                // behind it. In "class Q_DECL_EXPORT X" the next word is X, which has no
                // underscore, so the loop stops there.
                const size_t keep = p;
                const std::string next = identifierAt(code, p);
                if (next.empty()) {
                    p = keep;
                    break;
                }
                name = next;
            }
            // An unnamed struct has nothing that another class could name as its base.
            if (name.empty())
                continue;
            size_t q = p;
            // The look ahead runs on the copy q, so that p moves only when the word really is
            // "final".
            if (identifierAt(code, q) == "final")
                p = q;
            while (p < code.size() && std::isspace(static_cast<unsigned char>(code[p])))
                ++p;
            // Only a single colon can open a base list. Forward declarations, classes without
            // bases, template parameters ("template <class T>") and qualified names ("class A::B")
            // all leave here.
            if (p >= code.size() || code[p] != ':' || code.compare(p, 2, "::") == 0)
                continue;
            // The colon opens a base list only when a brace comes before the next semicolon.
            const size_t open = code.find_first_of("{;", p);
            if (open == std::string::npos || code[open] != '{')
                continue;
            // The bases, their template arguments dropped.
            std::string bases;
            // Commas within template arguments would otherwise split a base in two: "public
            // Base<A, B>, public QWidget" must give Base and QWidget.
            int angle = 0;
            for (size_t j = p + 1; j < open; ++j) {
                if (code[j] == '<')
                    ++angle;
                else if (code[j] == '>')
                    --angle;
                else if (angle == 0)
                    bases += code[j];
            }
            // Classes of one name in the same source, say in two namespaces, add their bases to
            // one list.
            std::vector<std::string>& list = found[name];
            size_t from = 0;
            while (from <= bases.size()) {
                size_t comma = bases.find(',', from);
                if (comma == std::string::npos)
                    comma = bases.size();
                std::string base = bases.substr(from, comma - from);
                // Cutting at the last "::" also takes away the access word before the qualifier:
                // "public ui::Screen" leaves Screen. For an unqualified base such as "public
                // QDialog" the loop below keeps the last word it reads.
                const size_t colon = base.rfind("::");
                if (colon != std::string::npos)
                    base = base.substr(colon + 2);
                std::string last;
                size_t k = 0;
                for (std::string w; !(w = identifierAt(base, k)).empty();) {
                    last = w;
                    while (k < base.size() && !structure::identifierChar(base[k]))
                        ++k;
                }
                if (!last.empty() && last != "public" && last != "protected" && last != "private" && last != "virtual")
                    list.push_back(last);
                from = comma + 1;
            }
        }
    }
    return found;
}

// A call a walk does not make: the name, and what a walk does instead.
struct Refused {
    const char* name;
    bool memberCallOnly;  // counts only as ".name(" or "->name(" (a Qt signal's name)
};

const std::vector<Refused>& refusedCalls()
{
    // A name marked false counts wherever it stands as a word, even in "&QLineEdit::setText",
    // where nothing is called yet. The names marked true are also ordinary words and signals,
    // which a walk may use as a variable or in a connect.
    static const std::vector<Refused> calls = {
        {"selectAll", false},      {"setText", false},         {"setPlainText", false},   {"setCurrentIndex", false},
        {"setCurrentText", false}, {"setCurrentWidget", false}, {"setCurrentItem", false}, {"setCurrentRow", false},
        {"setCurrentCell", false}, {"setChecked", false},      {"setFocus", false},       {"setValue", false},
        {"setEditText", false},    {"setCursorPosition", false}, {"setSelection", false}, {"setDate", false},
        {"setTime", false},        {"setDateTime", false},     {"setProperty", false},    {"invokeMethod", false},
        {"click", true},           {"animateClick", true},     {"trigger", true},         {"toggle", true},
        {"clicked", true},         {"activated", true},        {"triggered", true},       {"toggled", true},
        {"returnPressed", true},   {"editingFinished", true},  {"textEdited", true},      {"timeout", true},
    };
    return calls;
}

// One thing a walk file does that it should not. `line` counts from 1, and `what` is the refused
// name, the Ctrl+A text, or the include with the window class and the way to it.
struct Place {
    std::string file;
    int line;
    std::string what;
};

// Where a file's quoted includes lead in the tree.
class Tree {
public:
    // The tree keeps pointers to the elements of `sources`, so that vector must outlive it and
    // must not change meanwhile.
    explicit Tree(const std::vector<Source>& sources)
    {
        for (const Source& s : sources)
            byName_[s.name] = &s;
        for (const Source& s : sources) {
            if (!isCpp(s.name))
                continue;
            const std::string code = structure::codeOnly(s.text);
            // Only the program's own classes count: a dialog that a test defines for itself is no
            // window here.
            if (under(s.name, "src/")) {
                for (auto& [name, bases] : classesDefined(code)) {
                    definedIn_[name].push_back(s.name);
                    std::vector<std::string>& all = bases_[name];
                    // Classes are known by their simple names. Two classes of one name in
                    // different files share one base list, and if either derives from a widget,
                    // both files count as defining a window.
                    all.insert(all.end(), bases.begin(), bases.end());
                }
            }
        }
        // This waits until every file is read, because a base may be defined in a file that comes
        // later. TTela is a window only through Screen, whose base QDialog stands in another
        // header.
        for (const auto& [name, files] : definedIn_)
            if (isWindow(name))
                for (const std::string& file : files)
                    windows_[file].push_back(name);
    }

    struct Include {
        int line;
        std::string written, file;  // as written; the tree's file it names (empty when none)
    };

    std::vector<Include> includes(const Source& source) const
    {
        // Only the quoted form matches, so headers in angle brackets are never followed. The
        // directive must open its line, which leaves out an include put behind "//".
        static const std::regex directive(R"(^\s*#\s*include\s*"([^"]+)\")");
        std::vector<Include> found;
        size_t line = 1;
        for (size_t at = 0; at < source.text.size(); ++line) {
            size_t end = source.text.find('\n', at);
            if (end == std::string::npos)
                end = source.text.size();
            const std::string text = source.text.substr(at, end - at);
            std::smatch m;
            // The plain search spares the regular expression on the lines that do not hold the
            // word.
            if (text.find("include") != std::string::npos && std::regex_search(text, m, directive))
                found.push_back({int(line), m[1].str(), resolve(source.name, m[1].str())});
            at = end + 1;
        }
        return found;
    }

    // A window class of the program that `file` brings into reach, with the
    // includes that lead to it ("a.h -> b.h"); empty when none.
    std::optional<std::pair<std::string, std::string>> windowInReach(const std::string& file) const
    {
        // Maps each file reached to the file that included it. A file already in the map is not
        // queued again, so headers that include each other come to an end. The entries also lead
        // back from a window to the start, whose own entry is empty and stops the way back.
        std::map<std::string, std::string> from;
        std::vector<std::string> queue{file};
        from[file] = std::string();
        for (size_t i = 0; i < queue.size(); ++i) {
            // The queue grows while it is walked, so it is read by index and the name is copied:
            // push_back may move the elements. Files are visited in order of distance, which makes
            // the reported chain a shortest one.
            const std::string at = queue[i];
            if (const auto w = windows_.find(at); w != windows_.end()) {
                std::string chain = at;
                // The chain is built from its end. For the planted tests/support/tela.h it starts
                // as "src/pos/tela.h" and becomes "tests/support/tela.h -> src/pos/tela.h".
                for (std::string back = from[at]; !back.empty(); back = from[back])
                    chain = back + " -> " + chain;
                // One class is enough to make the include a fault, so the others of that file are
                // not named.
                return std::make_pair(w->second.front(), chain);
            }
            const auto source = byName_.find(at);
            if (source == byName_.end())
                continue;
            // An include that names no file of the tree has an empty name and ends there.
            for (const Include& inc : includesOf(*source->second))
                if (!inc.file.empty() && !from.count(inc.file)) {
                    from[inc.file] = at;
                    queue.push_back(inc.file);
                }
        }
        return std::nullopt;
    }

private:
    // Many walks reach the same headers, so each file's includes are worked out once. The returned
    // reference stays good while later calls add entries, since a std::map does not move its
    // elements.
    const std::vector<Include>& includesOf(const Source& source) const
    {
        auto it = includes_.find(source.name);
        if (it == includes_.end())
            it = includes_.emplace(source.name, includes(source)).first;
        return it->second;
    }

    // Follows the bases upwards until one is a Qt widget: TTela leads to Screen and Screen to
    // QDialog, found at depth 2.
    bool isWindow(const std::string& name, int depth = 0) const
    {
        if (qtWidgets().count(name))
            return true;
        // Because simple names are merged, the bases may form a ring that real classes could not.
        // The depth limit ends such a ring, and the test base != name below skips a class whose
        // base has its own name in another namespace.
        if (depth > 30)
            return false;
        const auto it = bases_.find(name);
        // A name without an entry has no bases known here, as with QAbstractTableModel, so it is
        // no window.
        if (it == bases_.end())
            return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [&](const std::string& base) { return base != name && isWindow(base, depth + 1); });
    }

    // The file an include names: beside the including file, then below src/
    // and the tests' support, then in another folder of the tests (a test
    // binary's own include folder).
    std::string resolve(const std::string& from, const std::string& written) const
    {
        // The first hit wins, so the order of the folders matters. From tests/app/steps.h,
        // "pos/tela.h" is tried as tests/app/pos/tela.h, which is not in the tree, and then found
        // as src/pos/tela.h.
        const std::filesystem::path folder = std::filesystem::path(from).parent_path();
        for (const std::filesystem::path& candidate :
             {folder / written, std::filesystem::path("src") / written, std::filesystem::path("tests/support") / written}) {
            // The path is normalised as text, without touching the disk:
            // "tests/app/../support/tela.h" has to become "tests/support/tela.h" to match a name
            // of the tree.
            const std::string name = candidate.lexically_normal().generic_string();
            if (byName_.count(name))
                return name;
        }
        // The character before the match must be a slash, or "tela.h" would also match a file
        // called "outratela.h". When several files fit, the first in the order of names is taken.
        for (const auto& [name, source] : byName_)
            if (under(name, "tests/") && name.size() > written.size()
                && name.compare(name.size() - written.size(), written.size(), written) == 0
                && name[name.size() - written.size() - 1] == '/')
                return name;
        return {};
    }

    std::map<std::string, const Source*> byName_;
    // definedIn_ and bases_ go by a class's simple name, to the files that define it and to its
    // bases. windows_ goes by file name, to the window classes defined there.
    std::map<std::string, std::vector<std::string>> definedIn_, bases_, windows_;
    mutable std::map<std::string, std::vector<Include>> includes_;
};

// The places of the walk files where a walk does what a person cannot.
std::vector<Place> walkPlaces(const std::vector<Source>& sources)
{
    // The tree is built from all sources, but only files below tests/app/ can yield places.
    const Tree tree(sources);
    std::vector<Place> places;
    for (const Source& source : sources) {
        if (!under(source.name, "tests/app/") || !isCpp(source.name))
            continue;
        const std::string code = structure::codeOnly(source.text);
        // The offsets found below are offsets into `code`, so the line numbers fit the file only
        // as long as codeOnly keeps the text's line breaks.
        std::vector<size_t> lineStarts{0};
        for (size_t at = code.find('\n'); at != std::string::npos; at = code.find('\n', at + 1))
            lineStarts.push_back(at + 1);
        // Counts the lines that start at or before the offset. With starts 0, 10 and 25, offset 12
        // gives 2, the second line.
        const auto lineOf = [&](size_t offset) {
            return int(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
        };
        for (const Refused& call : refusedCalls()) {
            const std::string name = call.name;
            for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
                const size_t end = at + name.size();
                // Only whole words count, so setTextOf is not taken for setText.
                if ((at > 0 && structure::identifierChar(code[at - 1])) || (end < code.size() && structure::identifierChar(code[end])))
                    continue;
                if (call.memberCallOnly) {
                    // Blanks and line ends are stepped over on both sides, so a call broken over
                    // two lines still counts.
                    const size_t before = code.find_last_not_of(" \t\n", at - 1);
                    const size_t after = code.find_first_not_of(" \t\n", end);
                    // In "&QPushButton::clicked" the character before is a colon, and in "int
                    // clicked" it is a letter, so neither is a member call.
                    const bool member = before != std::string::npos
                                        && (code[before] == '.' || (code[before] == '>' && before > 0 && code[before - 1] == '-'));
                    if (!member || after == std::string::npos || code[after] != '(')
                        continue;
                }
                places.push_back({source.name, lineOf(at), name});
            }
        }
        // Ctrl+A pressed only to type over: the field selects what it
        // proposes when entered, and a walk that selects first hides a
        // field that does not.
        for (size_t at = code.find("Key_A"); at != std::string::npos; at = code.find("Key_A", at + 1)) {
            // The statement runs from the key to the next semicolon and must hold ControlModifier.
            // The five characters of Key_A must end the word, which leaves out keys such as
            // Key_Alt.
            const size_t end = code.find(';', at);
            if (end == std::string::npos || (at + 5 < code.size() && structure::identifierChar(code[at + 5]))
                || code.substr(at, end - at).find("ControlModifier") == std::string::npos)
                continue;
            const size_t nextEnd = code.find(';', end + 1);
            // Only the very next statement decides. A typeText there makes the Ctrl+A a fault,
            // while a keyClick of Ctrl+C does not, since "keyClicks" with its s is what is looked
            // for.
            const std::string next = code.substr(end + 1, nextEnd == std::string::npos ? std::string::npos : nextEnd - end - 1);
            if (next.find("keyClicks") != std::string::npos || next.find("typeText") != std::string::npos
                || next.find("sendKeyEvent") != std::string::npos)
                places.push_back({source.name, lineOf(at), "Ctrl+A before typing"});
        }
        for (const Tree::Include& inc : tree.includes(source)) {
            // A header below tests/app/ is a walk file too, and its own includes are counted
            // there. Following it from here would count one place again for each walk that
            // includes it.
            if (inc.file.empty() || under(inc.file, "tests/app/"))
                continue;
            if (const auto window = tree.windowInReach(inc.file))
                places.push_back({source.name, inc.line,
                                  "#include \"" + inc.written + "\" (the window class " + window->first + ", " + window->second + ")"});
        }
    }
    // Places on the same line come in no set order, so the cases below that compare several places
    // give each a line of its own.
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.file != b.file ? a.file < b.file : a.line < b.line; });
    return places;
}

// What the rule says of these places against the listed walk files: one
// text a fault.
std::vector<std::string> walkFaults(const std::vector<Place>& places, const std::map<std::string, size_t>& listed)
{
    // Compares in both directions: first the files that hold more places than listed, then the
    // listed files that hold fewer. A file that matches its count exactly gives no fault.
    std::vector<std::string> faults;
    std::map<std::string, std::vector<const Place*>> byFile;
    for (const Place& p : places)
        byFile[p.file].push_back(&p);
    const std::string how = "a walk types into what has the focus and clicks controls found by their names (QTest::keyClick, "
                            "QTest::mouseClick), and reaches no window class of the program";
    for (const auto& [file, found] : byFile) {
        const auto it = listed.find(file);
        const size_t allowed = it == listed.end() ? 0 : it->second;
        if (found.size() <= allowed)
            continue;
        std::string where;
        // All places are named, since a count alone cannot tell which of them is the new one.
        for (const Place* p : found)
            where += "\n  " + file + ":" + std::to_string(p->line) + ": " + p->what;
        faults.push_back(file + " does what a person cannot " + std::to_string(found.size()) + " times, "
                         + std::to_string(allowed) + " listed: " + how + (allowed ? " (a listed walk may lose places, never gain one)" : "") + where);
    }
    // A count that is too high is a fault as well, or a file that lost a place could gain another
    // unnoticed. A file listed with 3 that now holds 2 is told to set its count to 2, and one that
    // holds none, or is gone, to leave the list.
    for (const auto& [file, count] : listed) {
        const size_t now = byFile.count(file) ? byFile[file].size() : 0;
        if (now < count)
            faults.push_back(file + " now does what a person cannot " + std::to_string(now) + " times, " + std::to_string(count)
                             + " listed: " + (now == 0 ? "drop it from the list" : "set its count to " + std::to_string(now)));
    }
    return faults;
}

TEST(Walks, TheRuleFindsWhatAPersonCannotDo)
{
    const Source screenBase{"src/platform/ui/screen.h", "#pragma once\n#include <QDialog>\nnamespace ui {\nclass Screen : public QDialog {\n};\n}\n"};
    const Source screen{"src/pos/tela.h", "#pragma once\n#include \"platform/ui/screen.h\"\nnamespace pos {\nclass TTela final : public ui::Screen {\npublic:\n  void Gravar();\n};\n}\n"};
    const Source declared{"src/pos/pos_api.h", "#pragma once\nnamespace pos {\nclass TTela;\nenum class Kind : int { A };\nstruct Total { int cents; };\n}\n"};
    const Source model{"src/platform/ui/grid.h", "#pragma once\n#include <QAbstractTableModel>\nclass Grid : public QAbstractTableModel {\n};\n"};
    const Source helper{"tests/support/tela.h", "#pragma once\n#include \"pos/tela.h\"\n"};
    const Source steps{"tests/app/steps.h", "#pragma once\n#include \"pos/tela.h\"\n"};
    // The planted program has a window two steps away from QDialog, a header that only declares
    // it, a model that is no widget, and two headers that lead to the window, one in the tests'
    // support and one among the walks.
    const std::vector<Source> program = {screenBase, screen, declared, model, helper, steps};
    const struct {
        const char* what;
        const char* walk;
        std::vector<std::string> found;
    } cases[] = {
        {"keys and clicks", "QTest::keyClicks(QApplication::focusWidget(), u\"8\"_s);\nQTest::mouseClick(ok, Qt::LeftButton);\n"
                            "QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);\nconnect(b, &QPushButton::clicked, f);\n",
         {}},
        {"a field selected and typed over", "slices->selectAll();\nQTest::keyClicks(slices, u\"8\"_s);\n", {"selectAll"}},
        {"Ctrl+A only to type over",
         "if (!chosen)\n  QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);\ntypeText(f, t);\n"
         "QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);\nQTest::keyClick(f, Qt::Key_C, Qt::ControlModifier);\n",
         {"Ctrl+A before typing"}},
        {"values, choices and the focus set",
         "e->setText(u\"x\"_s);\nbox->setCurrentIndex(2);\nok.setChecked(true);\npages->setCurrentWidget(p);\n"
         "list->setCurrentItem(i);\ne->setFocus();\ncombo->setCurrentText(t);\n",
         {"setText", "setCurrentIndex", "setChecked", "setCurrentWidget", "setCurrentItem", "setFocus", "setCurrentText"}},
        {"a slot or timer fired, a signal emitted, a button clicked by hand",
         "QMetaObject::invokeMethod(w, \"alerta\");\nemit timer->timeout();\nb->click();\nemit b->clicked();\n"
         "auto set = &QLineEdit::setText;\n",
         {"invokeMethod", "timeout", "click", "clicked", "setText"}},
        {"names in comments, texts and other words", "// no selectAll here\n/* setFocus */ auto t = u\"setText\"_s;\n"
                                                     "setTextOf(e);\nint clicked = 0;\nQTimer t; t.setInterval(5);\n",
         {}},
        {"a screen's header", "#include \"pos/tela.h\"\n", {"#include \"pos/tela.h\" (the window class TTela, src/pos/tela.h)"}},
        {"a screen through a support header", "#include \"tela.h\"\n", {"#include \"tela.h\""}},
        {"a screen through a walk's shared header: counted there", "#include \"steps.h\"\n", {}},
        {"declarations, models and Qt's headers", "#include \"pos/pos_api.h\"\n#include \"platform/ui/grid.h\"\n#include <QLineEdit>\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<Source> tree = program;
        tree.push_back({"tests/app/plantedday_test.cpp", c.walk});
        std::vector<std::string> found;
        // steps.h includes a screen and so yields a place of its own in every case. Only the
        // places of the planted walk are compared.
        for (const Place& p : walkPlaces(tree))
            if (p.file == "tests/app/plantedday_test.cpp")
                found.push_back(p.what);
        // This must be an ASSERT, because the loop below reads c.found at the same indexes.
        ASSERT_EQ(found.size(), c.found.size()) << c.what;
        // Only the beginning is compared, so a case may leave out the window class and the chain
        // of includes that follow.
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].rfind(c.found[i], 0), 0u) << c.what << ": " << found[i];
    }
}

TEST(Walks, APlantedWalkFailsTheRule)
{
    const Source typedOver{"tests/app/plantedday_test.cpp",
                           "TEST(PlantedDay, Slices) {\n  slices->selectAll();\n  QTest::keyClicks(slices, u\"8\"_s);\n}\n"};
    const Source typed{"tests/app/plantedday_test.cpp", "TEST(PlantedDay, Slices) {\n  QTest::keyClicks(slices, u\"8\"_s);\n}\n"};
    // Both calls stand on one line and still count as two places, one more than the list allows.
    const Source twice{"tests/app/plantedday_test.cpp", "void f() { a->setFocus(); b->setFocus(); }\n"};
    const std::map<std::string, size_t> listed = {{"tests/app/plantedday_test.cpp", 1}};
    const struct {
        const char* what;
        Source walk;
        std::map<std::string, size_t> listed;
        size_t faults;
    } cases[] = {
        {"a walk not listed", typedOver, {}, 1},
        {"a listed walk as listed", typedOver, listed, 0},
        {"a listed walk gaining one", twice, listed, 1},
        {"a listed walk that lost one", typed, listed, 1},
        {"a walk that types", typed, {}, 0},
    };
    // The walk is the whole tree here, since these faults come from its own calls and need no
    // class of the program.
    for (const auto& c : cases)
        EXPECT_EQ(walkFaults(walkPlaces({c.walk}), c.listed).size(), c.faults) << c.what;
}

// The walk files that still do what a person cannot, each with its count:
// they are being rewritten on the field layer, and leave the list as they go.
const std::map<std::string, size_t> listedWalks = {
};

TEST(Walks, WalksTypeAsAPersonDoes)
{
    // Both folders are needed in one list: the walks are below tests/, and the includes that lead
    // to a window end below src/.
    std::vector<Source> sources;
    size_t walks = 0;
    for (const char* folder : {"src", "tests"})
        for (const structure::SourceFile& file : structure::sourcesUnder(folder))
            if (file.isCpp()) {
                sources.push_back({file.name, file.text});
                walks += under(file.name, "tests/app/");
            }
    // With no walks read the rule would find no fault and pass, so the test stops here first.
    ASSERT_GT(walks, 5u) << "the walks under tests/app were not read";
    for (const std::string& fault : walkFaults(walkPlaces(sources), listedWalks))
        ADD_FAILURE() << fault;
}

} // namespace
