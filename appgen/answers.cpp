/*
 * Holds the run's single answer store and blanks its list answers, so that lines the forms later
 * skip read as empty.
 */
#include "appgen/answers.h"

#include <string_view>

namespace appgen {

AnswerStore Answers;

namespace {

template <typename List>
void Empty(List& list) {
  for (auto& entry : list) entry = std::string_view{};
}

}  // namespace

void ClearAnswers() {
  Empty(Answers.UserRefs);
  Empty(Answers.BoardRefs);
  Empty(Answers.Affiliations);
  Empty(Answers.WritingTypes);
  Empty(Answers.AreaCodes);
  Empty(Answers.Notes);
}

}  // namespace appgen
