#pragma once
// Attachment lists: an object rides on a host (its supporting link, `tower`)
// and the host keeps a list of its riders with each rider's offset in the
// host's own axes, so that the region update carries riders along. Riders
// are kept behind their hosts in the region's object list, so that hosts
// move first in each frame.
//
// Nodes are malloc blocks (the object release frees them with free()); a
// node whose object is null is free for reuse.

#include <cstdint>

struct attach_node;
struct dynamic;

// Records the rider's current offset in the host's list: an existing node
// of the rider is refreshed, else a free node is reused, else a new node is
// pushed at the head. Returns the node (null only when memory ran out,
// which ends the program).
attach_node* dynamic_attach_to(dynamic* host, dynamic* rider);
// Unlinks and frees the first node of the rider; nothing when there is none.
void dynamic_detach_from(dynamic* host, dynamic* rider);
// Frees the host's whole list; every rider loses its supporting link.
void dynamic_clear_attachments(dynamic* host);
// Detaches the object from a host that is a full object; the supporting
// link is cleared in any case.
void dynamic_unlink_attachment(dynamic* obj);
// Moves the rider directly behind its host in the region's object list when
// the host comes after it; nothing otherwise.
void dynamic_order_after_host(dynamic* rider);
// Counts the moves dynamic_order_after_host made (a walk over a region's
// list can tell that its order changed).
extern uint32_t attach_reorder_count;
// The new object takes the old one's node on the old one's host.
void dynamic_take_attachment(dynamic* new_obj, dynamic* old_obj);
// Every rider of the old host moves to the new host, in front of the new
// host's own riders; the old list becomes empty.
void dynamic_take_attachments(dynamic* new_host, dynamic* old_host);
