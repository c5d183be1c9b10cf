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
#include "platform/core/SceneSingleton.h"

namespace eng {
class AudioSource;
class InputField;
class Text;
} // namespace eng
class ParentGateItem;

// The parental gate: a question of three numbers from one to three written out as
// words, which an adult answers with the digit buttons. A correct answer closes the
// dialog and performs the guarded action. A wrong one shakes the field, buzzes softly
// and clears it; after three wrong answers in a row a new question slides in, so that
// trying every answer is not a way through. Its movements run on real time: the gate
// also opens over a paused ad, while the game's clock stands still.
class ParentGateController : public eng::Behaviour {
    ENG_CLASS(ParentGateController)
  public:
    static void Describe(eng::ClassBuilder<ParentGateController>& c);

    static constexpr int32_t WRONG_ANSWERS_PER_QUESTION = 3;
    static constexpr float SHAKE_SEC = 0.45f;
    static constexpr float SHAKE_UNITS = 22; // how far the field swings, in canvas units
    static constexpr float SLIDE_SEC = 0.4f;
    static constexpr float SLIDE_UNITS = 480; // where a new question comes in from, to the right

    // Set when a gate opens for a button (a copy of its event); fired once after a
    // correct answer, then dropped.
    std::optional<eng::SceneEvent> onSuccess;
    static inline eng::SceneSingleton<ParentGateController> instance;
    eng::Ref<eng::SceneNode> dialigParentGate;
    eng::Ref<eng::InputField> inputField;
    TypeItem typeItemPG = TypeItem::more;
    eng::Ref<eng::Text> message;
    // The lead text of the question, and the words for one, two and three.
    eng::LocalizedString currentPartMsg;
    std::vector<eng::LocalizedString> locNumbers;
    // The soft buzz of a wrong answer; optional.
    eng::Ref<eng::AudioSource> buzz;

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
    // page, the parents' panel): `onPassed` runs after a correct answer instead of a
    // TypeItem's page; closing the dialog forgets it. `onClosed` runs once the dialog
    // has gone, whether it was answered or not (after `onPassed`).
    void OpenFor(std::function<void()> onPassed, std::function<void()> onClosed = {});

    bool IsOpen() const;
    // The wrong-answer movements in progress (tests, tools).
    bool Shaking() const { return shakeLeft > 0; }
    bool Sliding() const { return slideLeft > 0; }
    // The expected answer, as digits; empty before the first question (tests, tools).
    const std::string& Code() const { return code; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void WrongAnswer();
    void Closed();
    void SetOffset(const eng::Ref<eng::SceneNode>& node, eng::Vec3 rest, float dx);
    void StopMoving();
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
    std::function<void()> whenClosed;
    float shakeLeft = 0, slideLeft = 0;
    eng::Vec3 fieldRest, messageRest;
};
