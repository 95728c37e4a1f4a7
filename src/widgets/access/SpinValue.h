#pragma once

// What a spin button bound to a field offers assistive technology of its value.
class SpinValue
{
public:
    virtual int currentValue() const = 0;
    virtual int minimumValue() const = 0;
    virtual int maximumValue() const = 0;
    // value lies within minimumValue()..maximumValue().
    virtual void setCurrentValue(int value) = 0;

protected:
    ~SpinValue() = default;
};
