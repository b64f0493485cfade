/*
 * Maintains the two sides of a ride: the host's node list and the rider's tower pointer. Attaching
 * and detaching change only the list, so their callers look after tower, while the unlink, clear
 * and take functions write it too. Both take functions then restore the region order, host before
 * rider.
 */
#include "vxflight/dynamics/attach.h"

#include <cstdlib>

#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"

uint32_t attach_reorder_count = 0;

namespace {

vec3d offset_in_host(const dynamic* host, const dynamic* rider)
{
    vec3d d, local;
    vec3d_sub(&d, &rider->position, &host->position);
    // The transpose of a pure rotation is its inverse, so this turns the world-space difference
    // into the host's axes.
    mat3f_transform_transposed(&local, &d, &host->orientation.rotation);
    return local;
}

}  // namespace

attach_node* dynamic_attach_to(dynamic* host, dynamic* rider)
{
    const vec3d offset = offset_in_host(host, rider);
    attach_node* free_node = nullptr;
    for (attach_node* n = host->attachments; n; n = n->next) {
        if (n->object == rider) {
            n->offset = offset;
            return n;
        }
        // The walk goes on after a free node is found, because the rider's own node may come later
        // and a second one would list it twice.
        if (!n->object && !free_node)
            free_node = n;
    }
    attach_node* n = free_node;
    if (!n) {
        n = static_cast<attach_node*>(std::malloc(sizeof(attach_node)));
        if (!n) {
            alloc_failed("Attach", __LINE__);
            return nullptr;
        }
        n->next = host->attachments;
        host->attachments = n;
    }
    n->object = rider;
    n->offset = offset;
    return n;
}

void dynamic_detach_from(dynamic* host, dynamic* rider)
{
    for (attach_node** link = &host->attachments; *link; link = &(*link)->next) {
        attach_node* n = *link;
        if (n->object != rider)
            continue;
        *link = n->next;
        std::free(n);
        return;
    }
}

void dynamic_clear_attachments(dynamic* host)
{
    attach_node* n = host->attachments;
    while (n) {
        attach_node* next = n->next;
        // The riders outlive the list, so their links are cleared before the nodes go.
        if (n->object)
            n->object->tower = nullptr;
        std::free(n);
        n = next;
    }
    host->attachments = nullptr;
}

void dynamic_unlink_attachment(dynamic* obj)
{
    dynamic* host = obj->tower;
    if (host && (host->flags & OBJFLAG_DYNAMIC))
        dynamic_detach_from(host, obj);
    obj->tower = nullptr;
}

void dynamic_order_after_host(dynamic* rider)
{
    dynamic* host = rider->tower;
    region* r = rider->region_ptr;
    if (!host || !r || host == rider)
        return;
    bool later = false;
    // Searching forward from the rider finds the host only when it comes later; a host already in
    // front needs no move.
    for (object_header* h = rider->next; h; h = h->next)
        if (h == host) {
            later = true;
            break;
        }
    if (!later)
        return;
    // A rider that is not on its region's list is left alone rather than
    // spliced into the list a second time.
    bool unlinked = false;
    for (object_header** link = &r->objects; *link; link = &(*link)->next)
        if (*link == rider) {
            *link = rider->next;
            unlinked = true;
            break;
        }
    if (!unlinked)
        return;
    rider->next = host->next;
    host->next = rider;
    ++attach_reorder_count;
}

void dynamic_take_attachment(dynamic* new_obj, dynamic* old_obj)
{
    dynamic* host = old_obj->tower;
    if (!host)
        return;
    for (attach_node* n = host->attachments; n; n = n->next)
        if (n->object == old_obj) {
            // The node keeps its offset, so the new object rides exactly where the old one did.
            n->object = new_obj;
            break;
        }
    new_obj->tower = host;
    old_obj->tower = nullptr;
    dynamic_order_after_host(new_obj);
}

void dynamic_take_attachments(dynamic* new_host, dynamic* old_host)
{
    attach_node* list = old_host->attachments;
    if (list && new_host != old_host) {
        attach_node* last = list;
        for (attach_node* n = list; n; n = n->next) {
            if (n->object)
                n->object->tower = new_host;
            // The loop also finds the tail, which lets the whole list be spliced in front without
            // allocating.
            last = n;
        }
        last->next = new_host->attachments;
        new_host->attachments = list;
        old_host->attachments = nullptr;
    }
    // This covers the new host's earlier riders too; those already behind it stay put.
    for (attach_node* n = new_host->attachments; n; n = n->next)
        if (n->object)
            dynamic_order_after_host(n->object);
}
