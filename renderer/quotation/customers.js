// The page's list of active customers, which gives a quotation's `customerId` a name.
import { inNameOrder } from '../shared/format.js';
import { STATE } from '../shared/state.js';

export async function loadCustomers() {
  STATE.customers = inNameOrder(await window.api.customer.list());
}

/** Undefined for a customer that is unknown, trashed or archived. */
export const customerName = (id) => STATE.customers.find((customer) => customer.id === id)?.name;
