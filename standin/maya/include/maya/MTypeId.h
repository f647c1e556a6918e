/*
 * Wraps one integer as a comparable type id.
 */
#ifndef MAYA_MTYPEID_H
#define MAYA_MTYPEID_H

// The 32-bit id of a registered plug-in type.

class MTypeId
{
public:
    MTypeId() : Id(0) {}
    MTypeId(unsigned int Id) : Id(Id) {}
    // Keeps the low 24 bits of Prefix above the low 8 of Identifier: 0x12345 and 0x67 give
    // 0x1234567.
    MTypeId(unsigned int Prefix, unsigned int Identifier) : Id((Prefix << 8) | (Identifier & 0xFF)) {}

    unsigned int id() const { return Id; }
    bool operator==(const MTypeId &Other) const { return Id == Other.Id; }
    bool operator!=(const MTypeId &Other) const { return Id != Other.Id; }

private:
    unsigned int Id;
};

#endif
