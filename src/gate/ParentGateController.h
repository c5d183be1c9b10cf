#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gate/TypeItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneNode.h"

namespace eng {
class InputField;
class Text;
} // namespace eng
class ParentGateItem;

// The parental gate: a question of three numbers from one to three written out as
// words, which an adult answers with the digit buttons. A correct answer closes the
// dialog and performs the guarded action; a wrong one is ignored, and after three
// wrong answers in a row a new question replaces the old one, so that trying every
// answer is not a way through.
class ParentGateController : public eng::Behaviour {
    ENG_CLASS(ParentGateController)
  public:
    static void Describe(eng::ClassBuilder<ParentGateController>& c);

    static constexpr int32_t WRONG_ANSWERS_PER_QUESTION = 3;

    // Set when a gate opens for a button (a copy of its event); fired once after a
    // correct answer, then dropped.
    std::optional<eng::SceneEvent> onSuccess;
    static inline eng::Ref<ParentGateController> instance;
    eng::Ref<eng::SceneNode> dialigParentGate;
    eng::Ref<eng::InputField> inputField;
    TypeItem typeItemPG = TypeItem::more;
    eng::Ref<eng::Text> message;
    // The lead text of the question, and the words for one, two and three.
    eng::LocalizedString currentPartMsg;
    std::vector<eng::LocalizedString> locNumbers;

    // The dialog's controls.
    void EnterNumbers(int32_t numbers);
    void ClearInput();
    void Submit();
    void CloseParentGateDialog();

    // Shows the dialog with a new question for the current action and event.
    void parentGateOn();
    // Hides the dialog; after a correct answer performs the guarded action.
    void parentGateOff();

    // Opens the gate for a guarded button: its action and its event.
    void OpenFor(const ParentGateItem& item);
    // Opens the gate for code that leaves the game some other way (an ad's store
    // page, say): `onPassed` runs after a correct answer instead of a TypeItem's page.
    // Closing the dialog forgets it.
    void OpenFor(std::function<void()> onPassed);

    bool IsOpen() const;
    // The expected answer, as digits; empty before the first question (tests, tools).
    const std::string& Code() const { return code; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void CodeGeneration();
    void MessageGeneration();
    std::string NumberWord(int32_t number) const;

    std::string code;
    bool isConfirmed = false;
    int32_t firstNumber = 1;
    int32_t secondNumber = 1;
    int32_t thirdNumber = 1;
    std::string oldText;
    int32_t wrongAnswers = 0;
    std::function<void()> codeAction;
};
