#pragma once
#include <string>
#include <vector>

#include "framework/Markers.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"

// Base of the game's own scene behaviours. At wake it links the required companion
// components into AutoLink fields, reports misconfigured public fields to the log once,
// makes sure the checked behaviours beneath its node and those its fields refer to are
// linked and checked too, and then runs OnAwake. It only reports: a finding never stops
// the start-up.
class CheckedBehaviour : public eng::Behaviour {
    ENG_CLASS(CheckedBehaviour)
  public:
    static void Describe(eng::ClassBuilder<CheckedBehaviour>& c);

    // Links on every call; validates and initialises the others on the first one only.
    // Registered by name so that broadcasts reach it.
    void InitCheckedBehaviour();

    // The first component of `type` (or a subclass) on this node; logs and returns null when missing.
    eng::Component* GetRequiredComponent(const eng::TypeInfo& type);
    // Every component of `type` on this node in component order; logs when there is none.
    std::vector<eng::Component*> GetRequiredComponents(const eng::TypeInfo& type);
    template <class T> T* GetRequiredComponent() {
        return static_cast<T*>(GetRequiredComponent(T::StaticType()));
    }
    template <class T> std::vector<T*> GetRequiredComponents() {
        std::vector<T*> out;
        for (auto* c : GetRequiredComponents(T::StaticType()))
            out.push_back(static_cast<T*>(c));
        return out;
    }

    bool IsInitialized() const { return isInitialized; }

  protected:
    // The base wake: link and check (unless the class may be added at run time), then
    // OnAwake. A subclass that overrides Awake replaces all of it.
    void Awake() override;
    // Where subclasses do their start-up; runs once per wake, after the base steps.
    virtual void OnAwake() {}

  private:
    void CheckSetup();
    bool ShouldCheckField(const eng::FieldInfo& field) const;
    void CheckNumericValue(const eng::FieldInfo& field);
    void CheckString(const eng::FieldInfo& field);
    void CheckReference(const eng::FieldInfo& field);
    void CheckArray(const eng::FieldInfo& field);
    std::string PrintScriptLocation() const;
    void LinkRequiredComponentsOnHierarchyLevel(const eng::TypeInfo& level);
    static bool IsComponentAmongRequired(const eng::TypeInfo& type,
                                         const std::vector<std::array<const eng::TypeInfo*, 3>>& required);
    void LinkComponentsInBaseClassOf(const eng::TypeInfo& level);
    void InitializeOtherScriptsOnThisObject();
    void InitializeLinkedObjects();

    bool isInitialized = false;
    bool initializing = false; // inside the first InitCheckedBehaviour
};
