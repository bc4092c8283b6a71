#include "common/key_names.h"

#include "common/text.h"

namespace pw {

std::string KeyName(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, char(code));
  // Appended, not added (GCC 12 warns falsely of an overlap in "text" + number).
  const auto named = [](const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
  };
  if (code >= 96 && code <= 105) return named("Keypad ", code - 96);
  if (code >= 112 && code <= 135) return named("F", code - 111);
  switch (code) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 12: return "Clear";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 19: return "Pause";
    case 20: return "Caps Lock";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "Page Up";
    case 34: return "Page Down";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 44: return "Print";
    case 45: return "Insert";
    case 46: return "Delete";
    case 91: return "Super";
    case 93: return "Menu";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    case 144: return "Num Lock";
    case 145: return "Scroll Lock";
    case 186: return ";";
    case 187: return "=";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "/";
    case 192: return "`";
    case 219: return "[";
    case 220: return "\\";
    case 221: return "]";
    case 222: return "'";
    case 226: return "\\ (ISO)";
    default: {
      std::string name = "key 0x";
      AppendHex(name, unsigned(code) & 0xFFu, 2);
      return name;
    }
  }
}

}  // namespace pw
