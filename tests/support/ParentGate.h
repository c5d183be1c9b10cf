// The parental gate, answered as a grown-up would from a tree dump: its question's green words
// back to digits, and the script lines that tap them in.
#pragma once

#include <map>
#include <string>

namespace testsupport {

inline const std::string GATE_PANEL = "GateCanvas/DialogParentGate/Panel/";

inline std::string GateAnswerOf(const std::string& message) {
    static const std::map<std::string, char> digits = {{"one", '1'}, {"two", '2'}, {"three", '3'}};
    auto from = message.find("<color=green>");
    auto to = message.find("</color>");
    if (from == std::string::npos || to == std::string::npos)
        return "";
    std::string words = message.substr(from + 13, to - from - 13) + " ";
    std::string answer;
    for (size_t start = 0, end; (end = words.find(' ', start)) != std::string::npos; start = end + 1)
        if (auto it = digits.find(words.substr(start, end - start)); it != digits.end())
            answer += it->second;
    return answer;
}

// Taps the digits in.
inline std::string GateDigits(const std::string& answer) {
    std::string script;
    for (char d : answer)
        script += "click " + GATE_PANEL + "BtnDigit" + std::string(1, d) + "\n";
    return script;
}

// Taps the digits in and submits them.
inline std::string GateAnswerLines(const std::string& answer) {
    return GateDigits(answer) + "click " + GATE_PANEL + "BtnSubmit\nframes 2\n";
}

} // namespace testsupport
