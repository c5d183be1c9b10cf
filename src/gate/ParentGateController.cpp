/*
 * Asks a question, compares the typed digits with it and runs what was guarded. OpenFor stores
 * what to run and calls parentGateOn, which shows a fresh question. On a match Submit sets
 * isConfirmed and calls parentGateOff, which hides the dialog and runs the stored function or,
 * without one, opens the page chosen by typeItemPG; Submit then fires the button's event. Both
 * forms of OpenFor use the same members, so each one clears what the other may have left.
 */
#include "gate/ParentGateController.h"

#include "gate/ParentGateItem.h"
#include "gate/PrivacyPolicy.h"
#include "gate/WebLinks.h"
#include "platform/app/Localization.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace eng;

namespace {
void SetShown(const Ref<SceneNode>& node, bool shown) {
    if (SceneNode* n = node.Get())
        n->SetActive(shown);
}
} // namespace

void ParentGateController::Describe(ClassBuilder<ParentGateController>& c) {
    c.base<Behaviour>();
    // onSuccess is a copy taken from a button while the gate is open, never a scene value.
    c.field("dialigParentGate", &ParentGateController::dialigParentGate);
    c.field("inputField", &ParentGateController::inputField);
    c.field("typeItemPG", &ParentGateController::typeItemPG);
    c.field("message", &ParentGateController::message);
    c.privateField("code", &ParentGateController::code).nonSerialized();
    c.privateField("isConfirmed", &ParentGateController::isConfirmed).nonSerialized();
    c.field("currentPartMsg", &ParentGateController::currentPartMsg);
    c.field("locNumbers", &ParentGateController::locNumbers);
    c.privateField("firstNumber", &ParentGateController::firstNumber).nonSerialized();
    c.privateField("secondNumber", &ParentGateController::secondNumber).nonSerialized();
    c.privateField("thirdNumber", &ParentGateController::thirdNumber).nonSerialized();
    c.privateField("oldText", &ParentGateController::oldText).nonSerialized();
    c.privateField("wrongAnswers", &ParentGateController::wrongAnswers).nonSerialized();
    c.method("EnterNumbers", &ParentGateController::EnterNumbers);
    c.method("ClearInput", &ParentGateController::ClearInput);
    c.method("Submit", &ParentGateController::Submit);
    c.method("parentGateOn", &ParentGateController::parentGateOn);
    c.method("parentGateOff", &ParentGateController::parentGateOff);
    c.method("CloseParentGateDialog", &ParentGateController::CloseParentGateDialog);
}

void ParentGateController::Awake() {
    // The controller that woke last is the one guarded buttons find.
    instance = this;
    if (locNumbers.size() != 3)
        Log::Error("ParentGateController: locNumbers needs the words for one, two and three, not " +
                   std::to_string(locNumbers.size()) + " terms; digits stand in for the missing ones");
}

void ParentGateController::Start() {
    SetShown(dialigParentGate, false);
}

void ParentGateController::CodeGeneration() {
    // The upper bound is exclusive, so each number is 1, 2 or 3 and there are 27 possible codes.
    // The numbers 2, 1 and 3 give the code "213".
    firstNumber = Random::Range(1, 4);
    secondNumber = Random::Range(1, 4);
    thirdNumber = Random::Range(1, 4);
    code = std::to_string(firstNumber) + std::to_string(secondNumber) + std::to_string(thirdNumber);
}

std::string ParentGateController::NumberWord(int32_t number) const {
    // A number below 1 wraps to a huge index, fails the bound check and comes out as digits.
    size_t index = size_t(number - 1);
    if (index < locNumbers.size() && !locNumbers[index].term.empty())
        return Localization::Get(locNumbers[index]);
    return std::to_string(number); // never an empty question
}

void ParentGateController::MessageGeneration() {
    if (Text* text = message.Get())
        text->text = Localization::Get(currentPartMsg) + " <color=green>" + NumberWord(firstNumber) + " " +
                     NumberWord(secondNumber) + " " + NumberWord(thirdNumber) + "</color>";
}

void ParentGateController::EnterNumbers(int32_t numbers) {
    InputField* field = inputField.Get();
    if (!field)
        return;
    // Built from oldText, the digits accepted so far: "21" and button 3 give "213". ClearInput
    // must empty both, or old digits would come back with the next press.
    field->SetText(oldText + std::to_string(numbers));
    // The field's own limit may have dropped the digit.
    oldText = field->text;
}

void ParentGateController::ClearInput() {
    oldText.clear();
    if (InputField* field = inputField.Get())
        field->SetText("");
}

void ParentGateController::Submit() {
    InputField* field = inputField.Get();
    // Before any question the expected answer is empty, and an empty input must not match it.
    if (!field || code.empty())
        return;
    // The first two wrong answers leave the question and the typed digits in place; the third
    // clears the input, asks anew and restarts the count.
    if (field->text != code) {
        if (++wrongAnswers >= WRONG_ANSWERS_PER_QUESTION) {
            wrongAnswers = 0;
            ClearInput();
            CodeGeneration();
            MessageGeneration();
        }
        return;
    }
    wrongAnswers = 0;
    // Must be set before parentGateOff, which otherwise only hides the dialog.
    isConfirmed = true;
    parentGateOff();
    if (onSuccess) {
        // Dropped before it fires, so a handler that reopens the gate cannot fire it again.
        SceneEvent fired = std::move(*onSuccess);
        // Moving the event out leaves the optional still holding a value, so the reset is what
        // empties it.
        onSuccess.reset();
        fired.Invoke();
    }
}

void ParentGateController::parentGateOn() {
    ClearInput();
    CodeGeneration();
    MessageGeneration();
    wrongAnswers = 0;
    SetShown(dialigParentGate, true);
}

void ParentGateController::parentGateOff() {
    SetShown(dialigParentGate, false);
    if (!isConfirmed)
        return;
    // Reset before anything runs, so a later parentGateOff without a new correct answer performs
    // nothing.
    isConfirmed = false;
    if (codeAction) {
        // Moved to a local and cleared before the call, so the action may open the gate again and
        // store a new function without it being lost or the running one being destroyed.
        auto action = std::move(codeAction);
        codeAction = nullptr;
        action();
        return;
    }
    switch (typeItemPG) {
    case TypeItem::more:
        WebLinks::OpenMoreGames();
        break;
    case TypeItem::rate:
        WebLinks::RateGame();
        break;
    case TypeItem::policy:
        if (auto* policy = PrivacyPolicy::instance.Get())
            policy->OpenPrivacyPolicyURL();
        else
            Log::Warning("ParentGateController: no PrivacyPolicy in the scene; nothing opened");
        break;
    default:
        Log::Warning("Undefined type");
        break;
    }
}

// Gives up the guarded action: both the event and the function are dropped, so neither can run
// after a later question.
void ParentGateController::CloseParentGateDialog() {
    SetShown(dialigParentGate, false);
    onSuccess.reset();
    codeAction = nullptr;
}

void ParentGateController::OpenFor(const ParentGateItem& item) {
    typeItemPG = item.typeBtnPG;
    onSuccess = item.onSuccess;
    // parentGateOff prefers a stored function to typeItemPG, so a leftover one would run in place
    // of this button's page.
    codeAction = nullptr;
    parentGateOn();
}

// onPassed must hold a function: with an empty one, a correct answer would open the page
// typeItemPG still names from an earlier use.
void ParentGateController::OpenFor(std::function<void()> onPassed) {
    onSuccess.reset();
    codeAction = std::move(onPassed);
    parentGateOn();
}

// Also false when the dialog is not set or a parent node is inactive.
bool ParentGateController::IsOpen() const {
    SceneNode* dialog = dialigParentGate.Get();
    return dialog && dialog->IsActiveInHierarchy();
}
