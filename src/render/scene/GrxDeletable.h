// The abstract base of renderer objects that are deleted through a pointer to it.
#pragma once

class IGrxDeletable
{
public:
    virtual ~IGrxDeletable() = default;

protected:
    IGrxDeletable() = default;
    IGrxDeletable(const IGrxDeletable&) = default;
    IGrxDeletable& operator=(const IGrxDeletable&) = default;
};
