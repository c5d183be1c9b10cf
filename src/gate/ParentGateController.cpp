/*
 * Asks for a three-digit code written out in words and runs a guarded action once it is entered
 * correctly. Both OpenFor overloads store what to do and call parentGateOn, which clears the input
 * and makes a new code; EnterNumbers builds the answer and Submit compares it. A match goes
 * through parentGateOff, which reads isConfirmed to tell a passed gate from one merely closed.
 * Closing ends in Closed, which stops the movements and tells a waiting opener once. WrongAnswer
 * starts the movements and Update plays them out.
 */
#include "gate/ParentGateController.h"

#include <algorithm>
#include <cmath>

#include "gate/ParentGateItem.h"
#include "gate/PrivacyPolicy.h"
#include "gate/WebLinks.h"
#include "platform/app/Localization.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace eng;

namespace {
void SetShown(const Ref<SceneNode>& node, bool shown) {
    if (SceneNode* n = node.Get())
        n->SetActive(shown);
}

// A null component gives an empty reference, which SetOffset ignores, so callers need not test for
// a missing field or message.
Ref<SceneNode> NodeOf(Component* c) {
    return c ? Ref<SceneNode>(c->Node()) : Ref<SceneNode>();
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
    c.field("buzz", &ParentGateController::buzz);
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
    instance.Claim(this);
    if (locNumbers.size() != 3)
        Log::Error("ParentGateController: locNumbers needs the words for one, two and three, not " +
                   std::to_string(locNumbers.size()) + " terms; digits stand in for the missing ones");
}

void ParentGateController::Start() {
    SetShown(dialigParentGate, false);
}

// Each digit is drawn from 1 to 3, the 4 being the excluded end, which gives 27 possible codes.
// Draws of 2, 1 and 3 make "213".
void ParentGateController::CodeGeneration() {
    firstNumber = Random::Range(1, 4);
    secondNumber = Random::Range(1, 4);
    thirdNumber = Random::Range(1, 4);
    code = std::to_string(firstNumber) + std::to_string(secondNumber) + std::to_string(thirdNumber);
}

// Terms are stored from index 0, so number 1 reads locNumbers[0]. A number of 0 would wrap to a
// huge index, fail the size test and come out as a digit.
std::string ParentGateController::NumberWord(int32_t number) const {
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

// Appends to oldText, the input as last accepted: "21" and a press of 3 give "213".
void ParentGateController::EnterNumbers(int32_t numbers) {
    InputField* field = inputField.Get();
    if (!field)
        return;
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
    if (field->text != code) {
        WrongAnswer();
        return;
    }
    wrongAnswers = 0;
    // Must be set before parentGateOff, which otherwise treats the call as a plain close and
    // performs nothing.
    isConfirmed = true;
    parentGateOff();
    if (onSuccess) {
        // Dropped before it fires, so a handler that reopens the gate cannot fire it again.
        SceneEvent fired = std::move(*onSuccess);
        onSuccess.reset();
        fired.Invoke();
    }
}

// Answered at once, in movement and sound: a wrong answer is never met with nothing.
void ParentGateController::WrongAnswer() {
    Log::Info("ParentGateController: wrong answer");
    ClearInput();
    if (AudioSource* sound = buzz.Get())
        sound->Play();
    // The rest position is taken only while the field stands still. A second wrong answer during a
    // shake would otherwise record a swung position, and the field would settle there.
    if (shakeLeft <= 0)
        if (SceneNode* n = NodeOf(inputField.Get()).Get())
            fieldRest = n->GetLocalPosition();
    shakeLeft = SHAKE_SEC;
    if (++wrongAnswers >= WRONG_ANSWERS_PER_QUESTION) {
        wrongAnswers = 0;
        CodeGeneration();
        MessageGeneration();
        if (slideLeft <= 0)
            if (SceneNode* n = NodeOf(message.Get()).Get())
                messageRest = n->GetLocalPosition();
        slideLeft = SLIDE_SEC;
        // Moved aside at once, so the new words do not stand at the rest position until the next
        // Update.
        SetOffset(NodeOf(message.Get()), messageRest, SLIDE_UNITS);
    }
}

void ParentGateController::SetOffset(const Ref<SceneNode>& node, Vec3 rest, float dx) {
    if (SceneNode* n = node.Get())
        n->SetLocalPosition({rest.x + dx, rest.y, rest.z});
}

void ParentGateController::Update() {
    float dt = Time::unscaledDeltaTime();
    if (shakeLeft > 0) {
        shakeLeft = std::max(0.f, shakeLeft - dt);
        // t runs from 0 to 1 while the sine makes four full turns. The first peak, near t = 1/16,
        // is 22 * 15/16, about 20.6 units.
        float t = 1 - shakeLeft / SHAKE_SEC;
        // Four swings, dying away.
        float dx = shakeLeft > 0 ? SHAKE_UNITS * (1 - t) * std::sin(t * 8 * 3.14159265f) : 0;
        SetOffset(NodeOf(inputField.Get()), fieldRest, dx);
    }
    if (slideLeft > 0) {
        slideLeft = std::max(0.f, slideLeft - dt);
        float t = 1 - slideLeft / SLIDE_SEC;
        // Cubic ease-out, fast at first and slow at the end. Halfway, eased is 1 - 0.125 = 0.875,
        // so the message is 60 units from rest.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        SetOffset(NodeOf(message.Get()), messageRest, SLIDE_UNITS * (1 - eased));
    }
}

// Only a movement in progress is undone: before the first one no rest position has been recorded,
// and writing it would misplace the node.
void ParentGateController::StopMoving() {
    if (shakeLeft > 0)
        SetOffset(NodeOf(inputField.Get()), fieldRest, 0);
    if (slideLeft > 0)
        SetOffset(NodeOf(message.Get()), messageRest, 0);
    shakeLeft = slideLeft = 0;
}

void ParentGateController::Closed() {
    StopMoving();
    // The callback is taken out and the member cleared before the call, so a callback that opens
    // the gate again keeps the new whenClosed, and a repeated Closed does not call it twice.
    if (auto done = std::move(whenClosed)) {
        whenClosed = nullptr;
        done();
    }
}

void ParentGateController::OnDestroy() {
    // Whoever waits for the gate (a paused ad) must not wait for ever.
    Closed();
}

void ParentGateController::parentGateOn() {
    StopMoving();
    ClearInput();
    CodeGeneration();
    MessageGeneration();
    wrongAnswers = 0;
    SetShown(dialigParentGate, true);
}

void ParentGateController::parentGateOff() {
    SetShown(dialigParentGate, false);
    if (!isConfirmed) {
        Closed();
        return;
    }
    // Used up here, so that the next close without an answer performs nothing.
    isConfirmed = false;
    if (codeAction) {
        auto action = std::move(codeAction);
        codeAction = nullptr;
        action();
        Closed();
        return;
    }
    Closed();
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

// Forgets both the stored event and the code action before telling the opener, so nothing guarded
// is left to run.
void ParentGateController::CloseParentGateDialog() {
    SetShown(dialigParentGate, false);
    onSuccess.reset();
    codeAction = nullptr;
    Closed();
}

void ParentGateController::OpenFor(const ParentGateItem& item) {
    Closed(); // an earlier opener hears that its gate went
    typeItemPG = item.typeBtnPG;
    onSuccess = item.onSuccess;
    codeAction = nullptr;
    parentGateOn();
}

void ParentGateController::OpenFor(std::function<void()> onPassed, std::function<void()> onClosed) {
    // Must come before whenClosed is stored: it fires the earlier opener's callback, and would
    // otherwise fire the new one at once.
    Closed();
    onSuccess.reset();
    codeAction = std::move(onPassed);
    whenClosed = std::move(onClosed);
    parentGateOn();
}

bool ParentGateController::IsOpen() const {
    SceneNode* dialog = dialigParentGate.Get();
    return dialog && dialog->IsActiveInHierarchy();
}
