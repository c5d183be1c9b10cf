#pragma once

// Markers placed on fields (and one on classes) in a class's Describe table.
// They carry no data: the checks and the linker of CheckedBehaviour look for them by type.

// The linker fills the field with the required companion component(s) of its type.
struct AutoLink {};
// An empty array or an empty text is not reported.
struct CanBeEmpty {};
// A negative number is not reported.
struct CanBeNegative {};
// An array with missing elements is not reported.
struct CanHaveNullElements {};
// Documents that a reference may be left empty; no check tests references.
struct CanBeNull {};
// Documents that zero is a valid value; no check tests for zero.
struct CanBeZero {};
// Class marker: the wake of such a behaviour skips InitCheckedBehaviour.
struct CanBeAddedInRuntime {};
