#pragma once
// The string literals of a C++ source, as the structure rules read them:
// raw ones included; comments, character literals and digit separators are
// skipped.
#include <cctype>
#include <string>
#include <vector>

namespace structure {

struct Literal {
    int line;
    std::string text;
    size_t start = 0, end = 0;   // the source's offsets of its opening and past its closing quote
};

inline bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The word that ends just before `at` (a literal's prefix, a number).
inline std::string wordBefore(const std::string& s, size_t at)
{
    size_t start = at;
    while (start > 0 && identifierChar(s[start - 1]))
        --start;
    return s.substr(start, at - start);
}

// The string literals of a source, raw ones included; comments, character
// literals and digit separators are skipped.
inline std::vector<Literal> stringLiterals(const std::string& s)
{
    std::vector<Literal> found;
    int line = 1;
    size_t i = 0;
    const size_t n = s.size();
    auto skipQuoted = [&](char quote, std::string* text) {
        for (++i; i < n && s[i] != quote; ++i) {
            if (s[i] == '\\' && i + 1 < n) {
                if (text)
                    text->push_back(s[i]);
                ++i;
            }
            if (s[i] == '\n')
                ++line;
            if (text)
                text->push_back(s[i]);
        }
        ++i;
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            for (; i < stop; ++i)
                if (s[i] == '\n')
                    ++line;
        } else if (c == '\'') {
            const std::string word = wordBefore(s, i);
            const bool separator = !word.empty() && std::isdigit(static_cast<unsigned char>(word.front()));
            if (separator)
                ++i;
            else
                skipQuoted('\'', nullptr);
        } else if (c == '"') {
            const std::string prefix = wordBefore(s, i);
            const int at = line;
            const size_t start = i;
            std::string text;
            if (!prefix.empty() && prefix.back() == 'R') {
                const size_t open = s.find('(', i);
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const size_t end = s.find(close, open);
                const size_t stop = end == std::string::npos ? n : end;
                text = s.substr(open + 1, stop - open - 1);
                for (; i < stop + close.size() && i < n; ++i)
                    if (s[i] == '\n')
                        ++line;
            } else {
                skipQuoted('"', &text);
            }
            found.push_back({at, text, start, i});
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace structure

namespace structure {

// The code of a C++ source with its comments and the contents of its string
// and character literals blanked (their quotes kept), every offset and line
// where it was: what a rule reads as code.
inline std::string codeOnly(const std::string& s)
{
    std::string code = s;
    const size_t n = s.size();
    const auto blank = [&](size_t from, size_t to) {
        for (size_t j = from; j < to && j < n; ++j)
            if (code[j] != '\n')
                code[j] = ' ';
    };
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            const size_t end = s.find('\n', i);
            const size_t stop = end == std::string::npos ? n : end;
            blank(i, stop);
            i = stop;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == '\'' || c == '"') {
            const std::string prefix = wordBefore(s, i);
            if (c == '\'' && !prefix.empty() && std::isdigit(static_cast<unsigned char>(prefix.front()))) {
                ++i;  // a digit separator
                continue;
            }
            const size_t open = i;
            if (c == '"' && !prefix.empty() && prefix.back() == 'R') {
                const size_t paren = s.find('(', i);
                const std::string close = ")" + s.substr(i + 1, paren - i - 1) + "\"";
                const size_t end = paren == std::string::npos ? std::string::npos : s.find(close, paren);
                i = end == std::string::npos ? n : end + close.size();
            } else {
                for (++i; i < n && s[i] != c && s[i] != '\n'; ++i)
                    if (s[i] == '\\')
                        ++i;
                ++i;
            }
            blank(open + 1, std::min(i, n) - 1);
        } else {
            ++i;
        }
    }
    return code;
}

} // namespace structure
