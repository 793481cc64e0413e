#pragma once

// Something a pool hands out and takes back.
class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual void ReturnObjectToPool(IPooledObject* obj) = 0;
};
