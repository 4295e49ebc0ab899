#pragma once
// Objects that want to hear when an interface file has finished making them: the loader calls
// awakeFromNib() on every object of the file that has this base (views in tree order, then the
// owner) after all properties, outlets, actions, gestures and constraints are in place.
// Objects made in code never get the call.

class NibAwaking {
public:
    virtual ~NibAwaking() = default;
    virtual void awakeFromNib() {}
};
