#pragma once
#include <string>

namespace eng {

// What is wrong with an SVG file's text as a document, or "" when it is a whole, well-formed one
// with an <svg> root: the vector loader draws whatever it parsed of a cut-off file, so a
// truncated picture would otherwise show half drawn without a word.
std::string SvgDocumentProblem(const std::string& text);

} // namespace eng
