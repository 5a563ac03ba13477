// Marker base of every record carried by the event bus. It has no members: it only documents, and
// lets the bus check at compile time, that a type was written to be raised as an event.
#pragma once

struct IEventInfo {};
