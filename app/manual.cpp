#include "app/manual.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pw {
namespace {

// Text as roff reads it: a backslash and a hyphen stand for themselves, and a line that would
// begin with a control character does not.
std::string Roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// Lines of help text: filled, but for those indented by two spaces (the lists of choices),
// which keep their lines and columns.
std::string HelpBody(std::string_view help) {
  std::string out;
  bool verbatim = false;
  while (!help.empty()) {
    const std::size_t nl = help.find('\n');
    std::string_view line = help.substr(0, nl);
    help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
    const bool indented = line.rfind("  ", 0) == 0;
    if (indented != verbatim) out += indented ? ".nf\n" : ".fi\n";
    verbatim = indented;
    if (indented) line.remove_prefix(2);
    out += Roff(line);
    out += '\n';
  }
  if (verbatim) out += ".fi\n";
  return out;
}

// The entry's head: its names in bold, its value in italics.
std::string EntryHead(const OptionRow& row, const char* shown) {
  std::string head = ".TP\n";
  if (row.alias) head += "\\fB" + Roff(row.alias) + "\\fR, ";
  head += "\\fB" + Roff(row.name) + "\\fR";
  if (*shown) head += " \\fI" + Roff(shown) + "\\fR";
  return head + "\n";
}

// A paragraph of the usage's words as a sentence of its own.
std::string Sentence(const char* words) {
  std::string text = words;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  return text;
}

// The rows that are a way to run the program rather than a setting: their words.
struct Mode {
  std::string_view name;
  const char* shown;
  std::string body;
};
std::vector<Mode> Modes() {
  return {
      {"--help", "", "Prints the usage: the command line's forms and every option, briefly.\n"},
      {"--version", "", "Prints the version, and where the CHIP-8 database's licence notice is.\n"},
      {"--headless", "", "Runs ROM without a window (HEADLESS RUNNER below).\n"},
      {"--identify", "ROM...", Sentence(kUsageWords.identify)},
  };
}

std::string Section(std::span<const OptionRow> rows, OptionFor where) {
  std::string out;
  for (const OptionRow& row : rows) {
    if (row.where == where && row.help) out += EntryHead(row, row.shown) + HelpBody(row.help);
  }
  return out;
}

// The value a shell can offer for a row, as a case arm of the completion's function ("" for none).
std::string ValueArm(const OptionRow& row) {
  std::string words;
  switch (row.takes) {
    case OptionTakes::Nothing:
      return "";
    case OptionTakes::Word:
      for (const char* c = row.words; *c; ++c) words += *c == '|' ? ' ' : *c;
      break;
    case OptionTakes::Number:
      if (row.max - row.min >= 10) return "      COMPREPLY=(); return ;;\n";
      for (std::uint64_t n = row.min; n <= row.max; ++n) {
        if (n > row.min) words += ' ';
        words += std::to_string(n);
      }
      break;
    case OptionTakes::File:
    case OptionTakes::Output:
    case OptionTakes::FileOnly:
      return "      _pixelwren_files; return ;;\n";
    case OptionTakes::Address:
    case OptionTakes::Text:
      return "      COMPREPLY=(); return ;;\n";
  }
  return "      mapfile -t COMPREPLY < <(compgen -W '" + words + "' -- \"$cur\"); return ;;\n";
}

}  // namespace

bool ManPage(std::span<const OptionRow> rows, const std::string& version, const std::string& docs,
             std::string& page, std::string& error) {
  std::string modes;
  for (const OptionRow& row : rows) {
    if (row.help) continue;
    const std::vector<Mode> known = Modes();
    const Mode* mode = nullptr;
    for (const Mode& m : known) {
      if (m.name == row.name) mode = &m;
    }
    if (mode == nullptr) {
      error = std::string("the manual has no words for ") + row.name + " (app/manual.cpp, Modes)";
      return false;
    }
    modes += EntryHead(row, mode->shown) + Roff(mode->body);
  }
  const UsageWords& w = kUsageWords;
  page = ".TH PIXELWREN 1 \"\" \"Pixelwren " + version + "\" \"User Commands\"\n";
  page += ".SH NAME\npixelwren, pixelwren\\-window \\- a CHIP\\-8, SUPER\\-CHIP and XO\\-CHIP interpreter: a window, a debugger, a headless runner\n";
  page += ".SH SYNOPSIS\n.nf\n";
  for (const char* line : w.synopsis) page += Roff(line) + "\n";
  page += ".fi\n.SH DESCRIPTION\n" + Roff(w.description);
  page += ".PP\nThe window's menus, keys and machines are described in " + Roff(docs) + "/README.md.\n"
          ".PP\n.B pixelwren\\-window\n"
          "is the same program with the window built in, which\n.B pixelwren\n"
          "becomes for a run that asks for the window; it takes the same options.\n";
  page += ".SH OPTIONS\n.SS \"Ways to run\"\n" + modes;
  page += ".SS \"The window\"\n" + Section(rows, OptionFor::Window);
  page += ".SS \"The window and the headless runner\"\n" + Section(rows, OptionFor::Both);
  page += ".SH \"HEADLESS RUNNER\"\n" + Roff(Sentence(w.headless)) + Section(rows, OptionFor::Runner);
  page += ".SH \"EXIT STATUS\"\n" + Roff(w.exitStatus);
  page += ".SH FILES\n.TP\n" + Roff(docs) + "/README.md\nHow to play, the keys, the menus, the machines, the debugger and the runner.\n";
  page += ".TP\n" + Roff(docs) + "/chip8\\-database/LICENSE.md\nThe licence of the CHIP\\-8 database, whose facts of public ROMs the program carries.\n";
  page += ".SH \"SEE ALSO\"\n.BR pixelwren\\-asm (1)\n";
  return true;
}

std::string BashCompletion(std::span<const OptionRow> rows) {
  std::string names, arms;
  for (const OptionRow& row : rows) {
    names += std::string(names.empty() ? "" : " ") + row.name;
    if (row.alias) names += std::string(" ") + row.alias;
    const std::string arm = ValueArm(row);
    if (!arm.empty()) arms += std::string("    ") + row.name + ")\n" + arm;
  }
  return "# bash completion for pixelwren: its options, the words they take, file names.\n"
         "_pixelwren_files() {\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "}\n"
         "_pixelwren() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
         "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  # --name=value: bash splits the word at the '='.\n"
         "  if [[ $cur == = ]]; then\n"
         "    cur=\n"
         "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
         "    prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "  fi\n"
         "  case $prev in\n" +
         arms +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W '" + names + "' -- \"$cur\")\n"
         "    return\n"
         "  fi\n"
         "  _pixelwren_files\n"
         "}\n"
         "complete -F _pixelwren pixelwren\n";
}

}  // namespace pw
