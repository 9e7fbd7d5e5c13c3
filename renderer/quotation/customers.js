// The page's list of active customers, which gives a quotation's `customerId` a name.
import { compareKorean } from '../shared/format.js';
import { STATE } from '../shared/state.js';

export async function loadCustomers() {
  const customers = await window.api.customer.list();
  STATE.customers = customers.sort((a, b) => compareKorean(a.name ?? '', b.name ?? ''));
}

/** Undefined for a customer that is unknown, trashed or archived. */
export const customerName = (id) => STATE.customers.find((customer) => customer.id === id)?.name;
