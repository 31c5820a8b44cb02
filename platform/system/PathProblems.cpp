#include "platform/system/PathProblems.h"

#include "platform/system/ErrorMessages.h"
#include "platform/system/Format.h"

namespace {
// A wording takes the path where it holds exactly one %s and no other directive: any other would
// lose the path or read past the values.
bool TakesThePath(const std::string& Wording) {
  Integer Paths = 0;
  for (std::size_t I = 0; I < Wording.size(); ++I) {
    if (Wording[I] != '%') continue;
    if (++I == Wording.size()) return false;
    if (Wording[I] == 's')
      ++Paths;
    else if (Wording[I] != '%')
      return false;
  }
  return Paths == 1;
}
}  // namespace

std::string PathProblemText(const TPathProblem& Problem, const std::string& Wording) {
  const std::string Used = TakesThePath(Wording) ? Wording : PathProblemEnglish(Problem.Kind);
  std::string Text = Format(Used, {Problem.Path});
  if (Problem.Error != ERROR_SUCCESS) {
    const std::string Because = SysErrorMessage(Problem.Error);
    if (!Because.empty()) Text += " " + Because;
  }
  return Text;
}
