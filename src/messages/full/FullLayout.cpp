/*
 * Reads and lists byte-mode bodies from a layout. ReadWireFields turns each field's Count wire
 * values into TWireValue entries in layout order. VisitWireFields and FindWireValue walk the same
 * layout again and find each field's slice by summing the Counts before it. The values vector
 * holds no keys, so values map to fields only by position, and the layout given to all three must
 * be the one used for reading.
 */
#include "messages/full/FullLayout.h"

#include "demo/DemoReader.h"
#include "demo/FieldVisitor.h"

namespace orvalin {

namespace {

bool IsFloat(TWire wire) {
    return wire == TWire::F32 || wire == TWire::Coord || wire == TWire::Angle8 ||
           wire == TWire::HAngle;
}
bool IsText(TWire wire) { return wire == TWire::Str || wire == TWire::Hash16; }

// Fills only the member that matches the wire type and leaves the other two at their defaults. For
// example, Angle8 byte 64 gives 90.0, HAngle -16384 gives -90.0 and Coord 12 gives 1.5.
void ReadOne(TStream& stream, TWire wire, TWireValue& value) {
    switch (wire) {
    case TWire::U8: value.Int = THLDemoReader::ReadByte(stream); break;
    // The cast to int8_t sign-extends, so byte 0xFF becomes -1 rather than 255.
    case TWire::I8: value.Int = static_cast<int8_t>(THLDemoReader::ReadByte(stream)); break;
    case TWire::U16: value.Int = THLDemoReader::ReadWord(stream); break;
    case TWire::I16: value.Int = THLDemoReader::ReadShort(stream); break;
    case TWire::U32: value.Int = THLDemoReader::ReadULong(stream); break;
    case TWire::F32: value.Float = THLDemoReader::ReadFloat(stream); break;
    case TWire::Str: value.Text = THLDemoReader::ReadString(stream); break;
    case TWire::Coord: value.Float = THLDemoReader::ReadShort(stream) / 8.0f; break;
    case TWire::Angle8:
        value.Float = static_cast<float>(THLDemoReader::ReadByte(stream) * 360.0 / 256.0);
        break;
    case TWire::HAngle:
        value.Float = static_cast<float>(THLDemoReader::ReadShort(stream) * 360.0 / 65536.0);
        break;
    case TWire::Hash16: value.Text = THLDemoReader::ReadFixedString(stream, 16); break;
    }
}

} // namespace

// Appends without clearing values, so a caller reusing the vector gets the new values after the
// old ones. A field with Count 3 adds three entries.
void ReadWireFields(TStream& stream, TWireLayout layout, std::vector<TWireValue>& values) {
    for (const TWireField& field : layout)
        for (uint8_t i = 0; i < field.Count; ++i)
            ReadOne(stream, field.Wire, values.emplace_back());
}

void VisitWireFields(TFieldVisitor& visitor, TWireLayout layout,
                     const std::vector<TWireValue>& values) {
    size_t next = 0;
    for (const TWireField& field : layout) {
        // A short vector stops the listing at the first field it cannot fill, so every later field
        // is left out too.
        if (next + field.Count > values.size())
            return;
        const TWireValue* first = &values[next];
        next += field.Count;
        if (field.Count == 1) {
            if (IsFloat(field.Wire))
                visitor.Float(field.Key, first->Float);
            else if (field.Wire == TWire::Str)
                visitor.Text(field.Key, first->Text);
            else if (field.Wire == TWire::Hash16)
                visitor.Bytes(field.Key, first->Text);
            else
                visitor.Int(field.Key, first->Int);
            continue;
        }
        if (IsText(field.Wire)) {
            // No layout repeats texts; list the first only.
            visitor.Text(field.Key, first->Text);
        } else if (IsFloat(field.Wire)) {
            // Count is a uint8_t, so at most 255 values go into the 256-entry buffer.
            float floats[256];
            for (uint8_t i = 0; i < field.Count; ++i)
                floats[i] = first[i].Float;
            visitor.Floats(field.Key, floats, field.Count);
        } else {
            int64_t ints[256];
            for (uint8_t i = 0; i < field.Count; ++i)
                ints[i] = first[i].Int;
            visitor.Ints(field.Key, ints, field.Count);
        }
    }
}

// Finds the field's start by summing the Counts of the fields before it, and only the first field
// with a matching key counts. A key absent from the layout, or one whose values were not read,
// gives nullptr.
const TWireValue* FindWireValue(TWireLayout layout, const std::vector<TWireValue>& values,
                                std::string_view key) {
    size_t next = 0;
    for (const TWireField& field : layout) {
        if (key == field.Key)
            return next < values.size() ? &values[next] : nullptr;
        next += field.Count;
    }
    return nullptr;
}

} // namespace orvalin
